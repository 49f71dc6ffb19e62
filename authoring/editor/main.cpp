// tessly-editor: the level editor. Opens a window with the edit area and its panel, or
// runs headless reading editor commands (see EditorScript.h) from a file or standard input.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "editor/EditorScreen.h"
#include "editor/EditorScript.h"
#include "editor/MapCreator.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"

using namespace Brivane::Tessly::MapEditor;

namespace {
// Turns the command line into options, starts the engine, builds the editor screen and then hands
// control to either the script driver or the window loop. Both modes share the same setup, so
// level, version and measuring options are in place before a map is loaded or a command is read.
// The exit status is 2 for a bad argument or an unreadable script, 1 when the engine fails to
// start, and otherwise what the chosen loop returns.
constexpr const char* USAGE =
    "usage: tessly-editor [--output DIR] [--level N] [--version V] [--load]\n"
    "                     [--headless --script FILE|-] [--window WxH]\n"
    "                     [--solver-deals N] [--reference-deals N]\n"
    "Edits level files under DIR (default: the checkout's assets/): version V writes\n"
    "LevelData/Version_V/N.json, version 0 LevelDataDefault/N.json. Left button places a tile\n"
    "on the selected layer, right button removes it. --load opens level N at start.\n"
    "Measure (and every save) shows the solver's verdict on N deals (10) and the reference\n"
    "player's win rate over N deals (100), as tessly-levels solve --playouts measures them.\n"
    "Headless, one command a line answers one JSON line (click, rclick, move, place, remove,\n"
    "layer, delete-layer, clear, offset, shift, level, version, fit, save, load, measure, button,\n"
    "type, key, step, screenshot, state, quit); exit status 1 when a command failed.\n";

// Rejects text with anything after the number, such as "12x", and leaves out unchanged then.
bool ParseInt(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!end || *end != '\0') return false;
    out = int(v);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::string output = TESSLY_ASSETS_DIR, script;
    int level = 1, version = 1, winW = 0, winH = 0;
    DifficultyOptions measure;
    bool headless = false, load = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves on to the option's value, or gives null when none follows. The conditions below
        // parse, store and range-check in one chain, so some branches have empty bodies. Any
        // failed step falls through to the last else: "--level 0" is reported as a bad argument
        // naming --level.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--load") {
            load = true;
        } else if (a == "--output" && (v = next())) {
            output = v;
        } else if (a == "--script" && (v = next())) {
            script = v;
        } else if (a == "--level" && (v = next()) && ParseInt(v, level) && level >= 1) {
        } else if (a == "--version" && (v = next()) && ParseInt(v, version) && version >= 0) {
        } else if (a == "--solver-deals" && (v = next()) && ParseInt(v, measure.SolverDeals) &&
                   measure.SolverDeals >= 0 && measure.SolverDeals <= 1000) {
        } else if (a == "--reference-deals" && (v = next()) && ParseInt(v, measure.ReferenceDeals) &&
                   measure.ReferenceDeals >= 0 && measure.ReferenceDeals <= 100000) {
        } else if (a == "--window" && (v = next()) && std::sscanf(v, "%dx%d", &winW, &winH) == 2) {
        } else {
            std::fprintf(stderr, "tessly-editor: bad argument '%s'\n%s", a.c_str(), USAGE);
            return 2;
        }
    }
    // Headless without a script reads standard input. Without --headless, a given script is not
    // used.
    if (headless && script.empty()) script = "-";

    engine::EngineOptions options;
    options.headless = headless;
    options.title = "Tessly level editor";
    options.audio = false;
    options.assetRoots = {output, TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
    // Both sizes must be positive; "800x0" falls back to the default for width and height alike.
    if (winW > 0 && winH > 0) {
        options.windowWidth = winW;
        options.windowHeight = winH;
    } else {
        options.windowWidth = 600;
        options.windowHeight = 1066;
    }
    engine::Engine engine(options);
    std::string error;
    if (!engine.Init(&error)) {
        std::fprintf(stderr, "tessly-editor: %s\n", error.c_str());
        return 1;
    }
    MapCreator& creator = CreateEditorScreen(engine, engine.PersistentRoot(), output);
    // Headless, standard output carries the answers; messages go to standard error.
    creator.SetEcho(headless ? stderr : stdout);
    creator.Difficulty().SetOptions(measure);
    creator.Model().OnChangeLevel(level);
    creator.Model().OnChangeVersion(version);
    creator.Model().OnChangeLayer(0, 0, 0);
    // Comes after the starting level, version and layer are set, so that this setup does not
    // remain as steps to undo.
    creator.Model().ForgetHistory();
    // LoadMap takes no arguments, so the level and version must already be in the model.
    if (load) creator.LoadMap();

    if (headless) {
        EditorScript driver(engine, creator);
        if (script == "-") return driver.Run(std::cin, std::cout);
        std::ifstream in(script);
        if (!in) {
            std::fprintf(stderr, "tessly-editor: cannot read %s\n", script.c_str());
            return 2;
        }
        return driver.Run(in, std::cout);
    }
    // A local that has to stay alive while the window loop runs; the headless branch has returned
    // before this point.
    RightButtonWatch watch(engine, creator);
    return engine.RunWindowed();
}

// tessly-levels: the level tool. Sub-commands convert, repair, validate, solve, generate;
// each takes --help. Exit status 0 on success, 1 when a check or a run failed, 2 on bad usage.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/TextLoader.h"
#include "levels/BoardSolver.h"
#include "levels/ConvertData.h"
#include "levels/LevelDeal.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelMeasure.h"
#include "levels/LevelValidator.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::MapEditor;

namespace {

// Turns the command line into calls to the level converter, validator, solver and generator, and
// their results into text and an exit status. main picks a handler by the first argument and gives
// it the rest by value; handlers with options pull these out of their list first and then look at
// what is left, so options may stand before, between or after the positional arguments. Bad
// arguments print help on stderr, while help that was asked for and results go to stdout.
constexpr const char* USAGE =
    "usage: tessly-levels COMMAND [ARGS...]   (tessly-levels COMMAND --help for each)\n"
    "  convert   old-format level files to the new format\n"
    "  repair    fix tile counts that are not a multiple of 3 and empty layers, in place\n"
    "  validate  check level files, or a whole assets folder\n"
    "  solve     decide one deal of a level (or one written in a file) exactly; --playouts\n"
    "            measures many deals\n"
    "  generate  make the level set from the generator's inputs\n";

constexpr const char* CONVERT_HELP =
    "usage: tessly-levels convert OLD-DIR OUT-DIR [--count N]\n"
    "       tessly-levels convert --files FILE... --out OUT-DIR\n"
    "Converts OLD-DIR/1.json .. OLD-DIR/N.json (default N: every numbered file there), or the\n"
    "named files (each named by its level number), into OUT-DIR/{n}.json. Missing numbers are\n"
    "reported and skipped.\n";

// The range 21..1750 is written out here, while Repair takes its defaults from
// FIRST_REPAIRED_LEVEL and LAST_REPAIRED_LEVEL, so a change there needs one here.
constexpr const char* REPAIR_HELP =
    "usage: tessly-levels repair DIR [--from N] [--to M] [--cells-only | --layers-only]\n"
    "Repairs DIR/{n}.json for n = N..M (default 21..1750) in place: empty layers are removed,\n"
    "then surplus tiles dropped until the count is a multiple of 3 (the last tile of the highest\n"
    "layer holding more tiles than are dropped). Levels that cannot be repaired are reported and\n"
    "left unchanged; missing numbers are reported and skipped.\n";

constexpr const char* VALIDATE_HELP =
    "usage: tessly-levels validate ASSETS-DIR|FILE...\n"
    "Checks each level file (JSON shape, a tile count that is a multiple of 3, no empty layer,\n"
    "every tile reachable, no two tiles of a layer in one place, the board inside the markers);\n"
    "for a folder, every level file, the level lists and the difficulty labels. Prints one line\n"
    "per problem; exit status 1 when there is any.\n";

// The default budget is spelled out in this text, while Solve uses DEFAULT_NODE_BUDGET; the two
// have to be kept equal by hand.
constexpr const char* SOLVE_HELP =
    "usage: tessly-levels solve ASSETS-DIR LEVEL [--version V] [--seed N] [--playouts N]\n"
    "                           [--reference-playouts N] [--budget NODES]\n"
    "       tessly-levels solve --deal FILE [--budget NODES]\n"
    "Deals LEVEL as the game does after seeding its generator with N (default 1) and decides the\n"
    "deal without boosters: win (with the cells to tap, in order), loss, or undecided when the\n"
    "search expands NODES positions (default 400000) without an answer; then the search effort.\n"
    "A win is replayed on the game's board before it is reported.\n"
    "With --playouts N: deals seeded N, N+1, ... and prints the share the solver wins and the win\n"
    "rate of the reference player (over --reference-playouts deals, default the same N): the game's\n"
    "--autoplay player, with one of each booster the remote settings in ASSETS-DIR unlock at LEVEL\n"
    "(four at most) and one continue.\n"
    "With --deal FILE: decides the one deal written in FILE, a level file with one more key,\n"
    "\"TileIDs\": the picture (any integer) of every tile in cell order, the tiles of layer 0 in\n"
    "file order, then those of layer 1, and so on; each picture on a multiple of 3 tiles:\n"
    "  {\"BoardLayers\": [{\"LayerPosition\": {\"x\": 0, \"y\": 0, \"z\": 0},\n"
    "                    \"CellPositions\": [{\"x\": 0, \"y\": 0, \"z\": 0}, ...]}, ...],\n"
    "   \"TileIDs\": [4, 4, 1, ...]}\n"
    "The moves of a win name cells by their place in that order, from 0.\n";

constexpr const char* GENERATE_HELP =
    "usage: tessly-levels generate INPUTS.json ASSETS-DIR [--report FILE] [--plot FILE.svg]\n"
    "                              [--threads N] [--levels A-B]\n"
    "Makes the level set from the generator's inputs (the reference player's win rate each level\n"
    "aims at, the tile, layer and picture counts that go with it, the shapes), measures every level\n"
    "over random deals, moves its counts until the measured rate meets the target, and writes\n"
    "LevelDataDefault/, LevelData/Version_1.alias (the versioned folder read as the default\n"
    "one), Config/Level.json and the difficulty labels under ASSETS-DIR, one report line a level\n"
    "(target beside measured) and, with --plot, both rates of every level drawn as SVG.\n";

// Handlers ask this before they read options, so --help works alongside incomplete or wrong
// arguments.
bool WantsHelp(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--help") != args.end() ||
           std::find(args.begin(), args.end(), "-h") != args.end();
}

// Pulls "--name VALUE" out of args.
std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& name) {
    // A name with no value after it gives nullopt and stays in the list, where the caller's check
    // of the remaining arguments can catch it: `convert OLD OUT --count` leaves three and ends in
    // usage. Only the first match is taken, so a repeated option leaves its second copy behind.
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || it + 1 == args.end()) return std::nullopt;
    std::string value = *(it + 1);
    args.erase(it, it + 2);
    return value;
}
bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

std::optional<long long> ToNumber(const std::string& s) {
    // Digits only, so signs, spaces and fractions are refused, and at most 15 of them, which stays
    // within a long long and keeps stoll from throwing.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 15)
        return std::nullopt;
    return std::stoll(s);
}

// Returns 2 so that a handler can end with it in one statement; help that was asked for is printed
// by the handlers themselves and returns 0.
int Usage(const char* help) {
    std::fputs(help, stderr);
    return 2;
}

int PrintReport(const ConvertReport& report) {
    for (const auto& line : report.Lines) std::printf("%s\n", line.c_str());
    std::printf("%d written, %d failed\n", report.Written, report.Failed);
    return report.Failed ? 1 : 0;
}

int Convert(std::vector<std::string> args) {
    if (WantsHelp(args)) return std::fputs(CONVERT_HELP, stdout), 0;
    // --files switches to the named-file form: after --out and its folder are pulled out, every
    // remaining argument is a file, so at least one must be left.
    if (TakeFlag(args, "--files")) {
        auto out = TakeOption(args, "--out");
        if (!out || args.empty()) return Usage(CONVERT_HELP);
        return PrintReport(ConvertData::ConvertSelectedFiles(args, *out));
    }
    auto countText = TakeOption(args, "--count");
    if (args.size() != 2) return Usage(CONVERT_HELP);
    int count = 0;
    if (countText) {
        auto n = ToNumber(*countText);
        if (!n) return Usage(CONVERT_HELP);
        count = static_cast<int>(*n);
    } else {
        // Without --count the highest numbered name sets the range: 1.json, 2.json and 7.json give
        // 7, and the gaps 3 to 6 are left to the converter. A folder that cannot be opened gives
        // no entries here and a count of 0.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(args[0], ec)) {
            if (auto n = ToNumber(e.path().stem().string())) count = std::max(count, static_cast<int>(*n));
        }
    }
    return PrintReport(ConvertData::ConvertFile(args[0], count, args[1]));
}

int Repair(std::vector<std::string> args) {
    if (WantsHelp(args)) return std::fputs(REPAIR_HELP, stdout), 0;
    auto from = TakeOption(args, "--from");
    auto to = TakeOption(args, "--to");
    const bool cellsOnly = TakeFlag(args, "--cells-only");
    const bool layersOnly = TakeFlag(args, "--layers-only");
    if (args.size() != 1 || (cellsOnly && layersOnly)) return Usage(REPAIR_HELP);
    int first = ConvertData::FIRST_REPAIRED_LEVEL, last = ConvertData::LAST_REPAIRED_LEVEL;
    if (from) {
        auto n = ToNumber(*from);
        if (!n) return Usage(REPAIR_HELP);
        first = static_cast<int>(*n);
    }
    if (to) {
        auto n = ToNumber(*to);
        if (!n) return Usage(REPAIR_HELP);
        last = static_cast<int>(*n);
    }
    int status = 0;
    // Empty layers go before surplus tiles, and --cells-only or --layers-only drops one of the two
    // passes. The second pass runs even if the first had failures, and the OR keeps a 1 from
    // either.
    if (!cellsOnly) status |= PrintReport(ConvertData::CheckLevelErrorLayer(args[0], first, last));
    if (!layersOnly) status |= PrintReport(ConvertData::CheckLevelErrorCells(args[0], first, last));
    return status;
}

int Validate(std::vector<std::string> args) {
    if (WantsHelp(args)) return std::fputs(VALIDATE_HELP, stdout), 0;
    if (args.empty()) return Usage(VALIDATE_HELP);
    std::vector<std::string> problems;
    for (const auto& arg : args) {
        // Folders and files can be mixed on one command line; their problems are gathered first
        // and printed together in argument order, and ok appears only when there are none.
        auto more = std::filesystem::is_directory(arg) ? LevelValidator::ValidateAssets(arg)
                                                       : LevelValidator::ValidateFile(arg);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) std::printf("ok\n");
    return problems.empty() ? 0 : 1;
}

// Prints the verdict on one board (a win replayed on it first); exit status 1 when a
// winning line does not replay.
int ReportSolve(BoardModel& model, long long budget) {
    // The result already carries whether the replay failed, so the replay lines below only report
    // it. A loss or an undecided search is an answer and returns 0.
    const SolveResult result = SolveModel(model, budget);
    std::printf("result: %s\n", OutcomeName(result.Outcome).c_str());
    if (result.Outcome == SolveOutcome::Win) {
        std::printf("moves:");
        for (int c : result.Moves) std::printf(" %d", c);
        std::printf("\n");
        std::printf("replayed on the board: win\n");
    }
    if (result.ReplayFailed) std::printf("replayed on the board: FAILED (the solver's line does not win)\n");
    std::printf("effort: %lld positions, %lld lost positions remembered, %.4f s\n", result.Nodes,
                result.DeadStates, result.Seconds);
    return result.ReplayFailed ? 1 : 0;
}

int SolveDealFile(const std::string& path, long long budget) {
    std::error_code ec;
    // Opening a directory as a stream can succeed on some platforms, so only a regular file goes
    // on; the error code keeps the test from throwing on a bad path.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::fprintf(stderr, "%s: no such deal file\n", path.c_str()), 1;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return std::fprintf(stderr, "%s: cannot be read\n", path.c_str()), 1;
    auto model = LevelDeal::ReadDeal(text.str(), path);
    if (!model) return std::fprintf(stderr, "%s\n", model.Error().c_str()), 1;
    const SolverBoard board = SolverBoard::FromModel(model.Value());
    std::printf("deal %s: %d tiles, %d pictures\n", path.c_str(), board.TilesCount, board.PictureCount);
    return ReportSolve(model.Value(), budget);
}

int Solve(std::vector<std::string> args) {
    if (WantsHelp(args)) return std::fputs(SOLVE_HELP, stdout), 0;
    auto dealFile = TakeOption(args, "--deal");
    // The second test catches --deal as the last argument, where TakeOption finds no value and
    // leaves it in place; without it the word would be counted among the positional arguments of
    // the other form. Options that only that form knows stay in the list and are refused by the
    // check that it is empty.
    if (dealFile || std::find(args.begin(), args.end(), "--deal") != args.end()) {
        auto budget = TakeOption(args, "--budget");
        std::optional<long long> b = budget ? ToNumber(*budget) : DEFAULT_NODE_BUDGET;
        if (!dealFile || !args.empty() || !b) return Usage(SOLVE_HELP);
        return SolveDealFile(*dealFile, *b);
    }
    auto version = TakeOption(args, "--version");
    auto seed = TakeOption(args, "--seed");
    auto playouts = TakeOption(args, "--playouts");
    auto reference = TakeOption(args, "--reference-playouts");
    auto budget = TakeOption(args, "--budget");
    if (args.size() != 2) return Usage(SOLVE_HELP);
    auto level = ToNumber(args[1]);
    // The defaults are version 1, seed 1 and no playouts. Declarators are initialised in order, so
    // r can take p when --reference-playouts is absent, and p must stay before r: --playouts 200
    // alone asks for 200 deals for both the solver and the reference player. An option whose text
    // is not a number gives nullopt and is refused below.
    std::optional<long long> v = version ? ToNumber(*version) : 1, s = seed ? ToNumber(*seed) : 1,
                             p = playouts ? ToNumber(*playouts) : 0, r = reference ? ToNumber(*reference) : p,
                             b = budget ? ToNumber(*budget) : DEFAULT_NODE_BUDGET;
    if (!level || !v || !s || !p || !r || !b) return Usage(SOLVE_HELP);
    TextLoader loader = CachingLoader(MakeFolderTextLoader(args[0]));

    // Either count above 0 selects measuring, so --reference-playouts 50 alone asks for 50
    // reference deals and 0 solver deals. The kit is built from the same loader as the deals, so
    // the boosters follow the settings in that assets folder.
    if (*p > 0 || *r > 0) {
        MeasureOptions options;
        options.SolverDeals = static_cast<int>(*p);
        options.ReferenceDeals = static_cast<int>(*r);
        options.Seed = static_cast<std::uint64_t>(*s);
        options.NodeBudget = *b;
        options.Kit = BoosterUnlocks::FromSettings(loader).KitAt(static_cast<int>(*level));
        auto m = MeasureLevel(loader, static_cast<int>(*level), static_cast<int>(*v), options);
        if (!m) return std::fprintf(stderr, "%s\n", m.Error().c_str()), 1;
        const LevelMeasure& lm = m.Value();
        // Sorted on a copy, as the measure is const here. The median is the element at size / 2,
        // for four times the third smallest, and the test for an empty list keeps that index and
        // back() valid.
        std::vector<double> t = lm.SolveSeconds;
        std::sort(t.begin(), t.end());
        std::printf("level %d: %d tiles, %d layers, %d pictures\n", lm.Level, lm.Tiles, lm.Layers,
                    lm.Pictures);
        std::printf("solver: %d of %d deals winnable (%.0f%%), %d lost, %d undecided\n", lm.SolverWins,
                    lm.SolverDeals, 100 * lm.SolvableShare(), lm.SolverLosses, lm.SolverUndecided);
        std::printf("reference player: %d of %d deals won (%.0f%%)\n", lm.ReferenceWins, lm.ReferenceDeals,
                    100 * lm.ReferenceRate());
        if (!t.empty()) {
            std::printf("solve time: median %.4f s, slowest %.4f s\n", t[t.size() / 2], t.back());
        }
        return 0;
    }

    auto setup = LevelDeal::Deal(loader, static_cast<int>(*level), static_cast<int>(*v),
                                 static_cast<std::uint64_t>(*s));
    if (!setup) return std::fprintf(stderr, "%s\n", setup.Error().c_str()), 1;
    const SolverBoard board = SolverBoard::FromModel(setup.Value().Model);
    std::printf("level %d (%s), seed %lld: %d tiles, %d pictures\n", static_cast<int>(*level),
                setup.Value().LevelFilePath.c_str(), *s, board.TilesCount, board.PictureCount);
    return ReportSolve(setup.Value().Model, *b);
}

int Generate(std::vector<std::string> args) {
    if (WantsHelp(args)) return std::fputs(GENERATE_HELP, stdout), 0;
    auto report = TakeOption(args, "--report");
    auto plot = TakeOption(args, "--plot");
    auto threads = TakeOption(args, "--threads");
    auto range = TakeOption(args, "--levels");
    if (args.size() != 2) return Usage(GENERATE_HELP);
    GenerateOptions options;
    options.InputsPath = args[0];
    options.AssetsDir = args[1];
    if (report) options.ReportPath = *report;
    if (plot) options.PlotPath = *plot;
    if (threads) {
        auto n = ToNumber(*threads);
        // Zero would pass ToNumber, so it is refused here; options left out keep the defaults in
        // GenerateOptions.
        if (!n || *n < 1) return Usage(GENERATE_HELP);
        options.Threads = static_cast<int>(*n);
    }
    if (range) {
        // One number means that level alone: "30" has no dash, so substr takes the whole text and
        // z copies a. "21-40" gives 21 and 40, while "21-" and "-40" leave an empty half that
        // ToNumber refuses.
        const auto dash = range->find('-');
        auto a = ToNumber(range->substr(0, dash));
        auto z = dash == std::string::npos ? a : ToNumber(range->substr(dash + 1));
        if (!a || !z) return Usage(GENERATE_HELP);
        options.FirstLevel = static_cast<int>(*a);
        options.LastLevel = static_cast<int>(*z);
    }
    std::string error;
    if (!GenerateLevels(options, &error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(USAGE);
    const std::string command = argv[1];
    // Skips the program name and the command, so handlers see just their own arguments; argc is at
    // least 2 here, which keeps the range valid.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") return std::fputs(USAGE, stdout), 0;
    if (command == "convert") return Convert(args);
    if (command == "repair") return Repair(args);
    if (command == "validate") return Validate(args);
    if (command == "solve") return Solve(args);
    if (command == "generate") return Generate(args);
    std::fprintf(stderr, "unknown command '%s'\n%s", command.c_str(), USAGE);
    return 2;
}

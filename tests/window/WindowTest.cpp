// The editor and the game in real windows on a private X server, used as an author uses
// them: mouse clicks and keys go through X to the programs (xdotool), and what they did is
// read back from the level files, the editor's messages and the game's driver. Pictures of
// the editor and of the debug panel are kept under the build folder (window-shots/).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "window/WindowSession.h"

namespace {

using namespace window;

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("tessly-window-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (std::string why = display.Start(dir); !why.empty()) GTEST_SKIP() << "no windowed test: " << why;
        env = {{"DISPLAY", display.Name()},
               {"SDL_VIDEODRIVER", "x11"},
               {"SDL_AUDIODRIVER", "dummy"},
               {"XDG_DATA_HOME", (dir / "xdg").string()}};
    }
    void TearDown() override { fs::remove_all(dir); }

    // The game with its driver on standard input, in a window as large as the screen.
    Process Game(std::vector<std::string> args) {
        Process::Options o;
        o.env = env;
        o.pipes = true;
        o.stderrFile = (dir / "game-stderr.txt").string();
        std::vector<std::string> argv{TESSLY_WINDOW_HOST_BIN, "--script", "-", "--window", "540x960"};
        argv.insert(argv.end(), args.begin(), args.end());
        return Process(argv, o);
    }
    // Clicks where the game's `where NAME` says the node is.
    // Clicks a node once it has come to rest where it takes pointers: a dialog still sliding or
    // scaling in moves its buttons, and a loaded machine draws few frames of that a second.
    void ClickNode(Process& game, const std::string& window, const std::string& name) {
        nlohmann::json at = game.Do("where " + name);
        const auto end = std::chrono::steady_clock::now() + 15s;
        for (;;) {
            game.Do("window-wait 0.15");
            nlohmann::json again = game.Do("where " + name);
            if (at.value("ok", false) && again == at) break;
            ASSERT_LT(std::chrono::steady_clock::now(), end) << name << " never came to rest: " << again.dump();
            at = again;
        }
        ASSERT_TRUE(display.Click(window, at["canvas"][0].get<float>(), at["canvas"][1].get<float>()));
        game.Do("window-wait 0.6");
    }
    // Runs the game's frames until its state passes `ready`, for at most 20 s: its start-up
    // waits for real time as well as for frames.
    template <class F>
    nlohmann::json Settle(Process& game, F ready) {
        nlohmann::json s;
        const auto end = std::chrono::steady_clock::now() + 20s;
        do {
            game.Do("window-wait 0.1");
            s = game.Do("state");
            if (!s.is_object() || ready(s)) break;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return s;
    }
    void Shot(const std::string& name) {
        const fs::path png = fs::path(TESSLY_SHOTS_DIR) / name;
        if (std::string why = display.SaveScreen(png); !why.empty()) ADD_FAILURE() << png << ": " << why;
    }

    fs::path dir;
    Display display;
    std::vector<std::pair<std::string, std::string>> env;
};

// The tiles of a level file as (x, y) in file units, layer by layer.
std::vector<std::pair<double, double>> Tiles(const fs::path& file) {
    std::vector<std::pair<double, double>> out;
    nlohmann::json level = nlohmann::json::parse(ReadFile(file), nullptr, false);
    if (!level.is_object()) return out;
    for (const auto& layer : level["BoardLayers"])
        for (const auto& c : layer["CellPositions"])
            out.emplace_back(c["x"].get<double>(), c["y"].get<double>());
    return out;
}

TEST_F(WindowTest, ALevelIsDrawnSavedReopenedEditedUndoneAndPlayedWithClicksAndKeys) {
    const fs::path out = dir / "levels";
    // Where the panel's buttons and fields are, from the editor itself.
    std::map<std::string, std::pair<float, float>> at;
    {
        Process::Options o;
        o.pipes = true;
        Process layout({TESSLY_EDITOR_BIN, "--headless", "--output", (dir / "layout").string()}, o);
        for (const char* h : {"FieldLevel", "FieldOffsetX", "OnButtonSave", "OnButtonClear", "OnButtonLoad",
                              "OnButtonPlay"}) {
            nlohmann::json w = layout.Do(std::string("where ") + h);
            ASSERT_TRUE(w.value("ok", false)) << h << ": " << w.dump();
            at[h] = {w["canvas"][0].get<float>(), w["canvas"][1].get<float>()};
        }
    }
    Process::Options o;
    o.env = env;
    o.stdoutFile = (dir / "editor.txt").string();
    o.stderrFile = (dir / "editor-stderr.txt").string();
    Process editor({TESSLY_EDITOR_BIN, "--output", out.string(), "--window", "540x960", "--solver-deals", "4",
                    "--reference-deals", "40"},
                   o);
    auto said = [&](const std::string& text) {
        const std::string all = ReadFile(dir / "editor.txt");
        int n = 0;
        for (std::size_t p = all.find(text); p != std::string::npos; p = all.find(text, p + 1)) ++n;
        return n;
    };
    const std::optional<std::string> win = display.FindWindow("Tessly level editor");
    ASSERT_TRUE(win) << ReadFile(dir / "editor-stderr.txt");
    // The window takes input once Ctrl+Z reaches the editor, with nothing to undo: the first
    // layer is there before the author starts, not an edit that would leave no layer to draw on.
    ASSERT_TRUE(Eventually([&] { return display.Key(*win, "ctrl+z") && said("nothing to undo") > 0; }))
        << ReadFile(dir / "editor.txt");
    EXPECT_EQ(said("undone"), 0);
    auto click = [&](const std::string& name) {
        ASSERT_TRUE(display.Click(*win, at[name].first, at[name].second)) << name;
    };
    auto type = [&](const std::string& field, const std::string& text) {
        click(field);
        ASSERT_TRUE(display.Key(*win, "ctrl+a"));
        ASSERT_TRUE(display.Type(*win, text));
        ASSERT_TRUE(display.Key(*win, "Return"));
    };
    // The edit area's centre is the board's centre; tiles step 128 across and 140 up.
    constexpr float BOARD_X = 0, BOARD_Y = 280;
    auto tile = [&](float x, float y) { ASSERT_TRUE(display.Click(*win, BOARD_X + x, BOARD_Y + y)); };
    const fs::path file = out / "LevelData/Version_1/7.json";

    // An empty grid, three tiles, saved as level 7: the save measures the level too.
    type("FieldLevel", "7");
    tile(0, 0);
    tile(128, 0);
    tile(256, 0);
    click("OnButtonSave");
    ASSERT_TRUE(Eventually([&] { return said("saved ") == 1; })) << ReadFile(dir / "editor.txt");
    EXPECT_EQ(Tiles(file), (std::vector<std::pair<double, double>>{{0, 0}, {100, 0}, {200, 0}}));
    EXPECT_TRUE(Eventually([&] { return said("difficulty: the solver wins 4 of 4 deals") == 1; }, 30s))
        << ReadFile(dir / "editor.txt");

    // Cleared and reopened; a half step typed into the offset; three tiles between the columns.
    click("OnButtonClear");
    click("OnButtonLoad");
    ASSERT_TRUE(Eventually([&] { return said("loaded LevelData/Version_1/7") == 1; }))
        << ReadFile(dir / "editor.txt");
    type("FieldOffsetX", "0.5");
    tile(-58, 140);
    tile(70, 140);
    tile(198, 140);
    // Ctrl+Z takes the three back: the save has the reopened level.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(display.Key(*win, "ctrl+z"));
    click("OnButtonSave");
    ASSERT_TRUE(Eventually([&] { return said("saved ") == 2; })) << ReadFile(dir / "editor.txt");
    EXPECT_EQ(Tiles(file).size(), 3u);
    // A save while the last one is still measured replaces that measure, so each is waited for.
    ASSERT_TRUE(Eventually([&] { return said("difficulty: the solver wins") == 2; }, 30s))
        << ReadFile(dir / "editor.txt");
    // Ctrl+Y brings them back, half a step across, one row up.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(display.Key(*win, "ctrl+y"));
    click("OnButtonSave");
    ASSERT_TRUE(Eventually([&] { return said("saved ") == 3; })) << ReadFile(dir / "editor.txt");
    EXPECT_EQ(Tiles(file), (std::vector<std::pair<double, double>>{
                               {0, 0}, {100, 0}, {200, 0}, {-50, 100}, {50, 100}, {150, 100}}));
    EXPECT_TRUE(Eventually([&] { return said("difficulty: the solver wins") == 3; }, 30s));
    Shot("editor.png");

    // Play level: the game opens on the saved level.
    click("OnButtonPlay");
    ASSERT_TRUE(Eventually([&] { return said("playing level 7 in the game") == 1; }))
        << ReadFile(dir / "editor.txt");
    const std::optional<std::string> gameWin = display.FindWindow("^Tessly$", 15s);
    ASSERT_TRUE(gameWin) << "the game's window did not open";
    const std::optional<std::string> pid = display.Xdo({"getwindowpid", *gameWin});
    ASSERT_TRUE(pid);
    std::string cmdline = ReadFile("/proc/" + std::to_string(std::stoi(*pid)) + "/cmdline");
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    EXPECT_NE(cmdline.find("--assets " + fs::absolute(out).string() + " --level 7"), std::string::npos)
        << cmdline;
    editor.Stop();  // and the game it started
    ASSERT_TRUE(display.WaitGone("^Tessly"));

    // The level played to the end in the game's window, tile by tile.
    Process game = Game({"--data-dir", (dir / "player").string(), "--assets", out.string(), "--level", "7"});
    const std::optional<std::string> playWin = display.FindWindow("^Tessly$", 15s);
    ASSERT_TRUE(playWin) << ReadFile(dir / "game-stderr.txt");
    nlohmann::json s = Settle(game, [](const nlohmann::json& s) {
        return s["scene"] == "MainGame" && s["game_state"] == "Playing" && s["curtain"] == "open";
    });
    ASSERT_EQ(s["scene"], "MainGame") << s.dump();
    ASSERT_EQ(s["level"], 7);
    ASSERT_EQ(s["board"].size(), 6u);
    for (const auto& cell : s["board"]) {
        ASSERT_TRUE(display.Click(*playWin, cell["x"].get<float>(), cell["y"].get<float>()));
        game.Do("window-wait 0.8");
    }
    game.Do("window-wait 3");
    s = game.Do("state");
    EXPECT_EQ(s["board"].size(), 0u) << s.dump();
    EXPECT_EQ(s["game_state"], "GameOver");
    EXPECT_EQ(s["level"], 8) << "a won level moves the player on";
}

TEST_F(WindowTest, TheDebugPanelTakesAFilterAndTypedEditsFromTheKeyboard) {
    // A first run goes straight into level 1; the second starts at home.
    {
        Process::Options o;
        o.pipes = true;
        Process first({TESSLY_BIN, "--headless", "--script", "-", "--data-dir", (dir / "player").string()},
                      o);
        first.Do("wait 6");
        first.Do("quit");
    }
    Process game = Game({"--data-dir", (dir / "player").string(), "--debug-mode"});
    const std::optional<std::string> win = display.FindWindow("^Tessly$", 15s);
    ASSERT_TRUE(win) << ReadFile(dir / "game-stderr.txt");
    nlohmann::json home = Settle(game, [](const nlohmann::json& s) {
        return s["scene"] == "MenuHome" && s["curtain"] == "open" && s["popups"].empty();
    });
    ASSERT_EQ(home["scene"], "MenuHome") << home.dump();
    ClickNode(game, *win, "OnButtonSetting");
    ClickNode(game, *win, "OnButtonGMTool");
    nlohmann::json debug = game.Do("state")["debug"];
    ASSERT_EQ(debug["open"], true) << debug.dump();
    const int everyField = debug["fields"].get<int>();
    Shot("debug-panel.png");

    // Typed into the filter, the list keeps the one field; Tab goes to it, the typed
    // number goes in with Enter.
    ClickNode(game, *win, "Filter");
    ASSERT_TRUE(display.Type(*win, "UndoCount"));
    game.Do("window-wait 0.5");
    debug = game.Do("state")["debug"];
    EXPECT_EQ(debug["filter"], "UndoCount");
    EXPECT_EQ(debug["fields"], 1) << "of " << everyField;
    ASSERT_TRUE(display.Key(*win, "Tab"));
    ASSERT_TRUE(display.Key(*win, "ctrl+a"));
    ASSERT_TRUE(display.Type(*win, "7"));
    ASSERT_TRUE(display.Key(*win, "Return"));
    game.Do("window-wait 0.5");
    debug = game.Do("state")["debug"];
    EXPECT_EQ(debug["config"]["BoosterUndoCount"], 7) << debug.dump();

    // Emptied, the filter shows every field again.
    ClickNode(game, *win, "Filter");
    ASSERT_TRUE(display.Key(*win, "ctrl+a"));
    ASSERT_TRUE(display.Key(*win, "BackSpace"));
    game.Do("window-wait 0.5");
    debug = game.Do("state")["debug"];
    EXPECT_EQ(debug["filter"], "");
    EXPECT_EQ(debug["fields"], everyField);
}

}  // namespace

// The player's progress against what goes wrong on a phone: a kill right after going to
// the background, a flipped bit in the saved record, too few file handles at start-up and
// a full disk. Nothing the player had is lost, and what had to be recovered is said once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "DriverRun.h"

namespace {

namespace fs = std::filesystem;

// A player two levels in: level 3, the Undo tutorial's boosters claimed, and a record saved
// more than once (so an earlier copy of it exists).
void PlayTwoLevels(const scenario::TempDir& dir) {
    const std::string cmd = std::string(TESSLY_BIN) + " --headless --autoplay 2 --data-dir '" +
                            (dir.path / "data").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

nlohmann::json Profile(const scenario::TempDir& dir) {
    auto r = scenario::RunScript("profile\nquit\n", "", dir.path);
    return r.answers.empty() ? nlohmann::json() : r.answers[0];
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names in the data folder that hold something set aside.
std::vector<std::string> SetAside(const scenario::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path / "data")) {
        const std::string name = e.path().filename().string();
        if (name.find(".unreadable-") != std::string::npos || name.find(".damaged-") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

// The device id of the first and of the last analytics event: the player's device id before
// and after whatever ran in between (a run that could not read its preferences may send its
// own events under a stand-in id; the stored one must come back).
std::pair<std::string, std::string> FirstAndLastDevice(const scenario::TempDir& dir) {
    std::pair<std::string, std::string> devices;
    std::ifstream events(dir.path / "data" / "analytics_events.jsonl");
    for (std::string line; std::getline(events, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object() || !e.contains("device")) continue;
        if (devices.first.empty()) devices.first = e["device"].get<std::string>();
        devices.second = e["device"].get<std::string>();
    }
    return devices;
}

}  // namespace

// A booster granted by a rewarded advertisement during a level is on the disk after a
// clean quit, and after a kill that follows the game going to the background.
TEST(SavedProgress, AnAdvertisementsBoosterSurvivesAQuitAndAKillAfterTheBackground) {
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "background, then killed" : "quit");
        scenario::TempDir dir(kill ? "progress-ad-kill" : "progress-ad-quit");
        PlayTwoLevels(dir);
        scenario::Child game(dir.path / "data", dir.path / "stderr.txt", {"--seed", "3"});
        ASSERT_TRUE(game.Ok());
        game.Ask("wait 8");
        game.Ask("start-level 3");
        game.Ask("wait 2");
        // Spend the Undo stock: a tile into the holder, then Undo, until none is left.
        int stock = game.Ask("profile").value("UndoCount", -1);
        for (int guard = 0; stock > 0 && guard < 10; ++guard) {
            nlohmann::json s = game.Ask("state");
            int cell = -1;
            for (const auto& t : s.value("board", nlohmann::json::array()))
                if (t.value("tile_state", "") == "NORMAL") cell = t.value("cell", -1);
            ASSERT_GE(cell, 0) << s.dump().substr(0, 500);
            game.Ask("tap " + std::to_string(cell));
            game.Ask("wait 1");
            stock = game.Ask("booster undo").value("stock", -1);
            game.Ask("wait 1");
        }
        ASSERT_EQ(stock, 0);
        game.Ask("booster undo");  // no stock: a rewarded advertisement
        game.Ask("wait 30");
        // The reward lands a frame after the advertisement closes; the game goes right after.
        ASSERT_EQ(game.Ask("ad-close").value("closed", ""), "rewarded");
        game.Ask("wait 0.1");
        ASSERT_EQ(game.Ask("profile").value("UndoCount", -1), 1);
        if (kill) {
            ASSERT_EQ(game.Ask("background").value("ok", false), true);
            game.Kill();
        } else {
            game.Ask("quit");
            EXPECT_EQ(game.WaitExit(), 0);
        }
        EXPECT_EQ(Profile(dir).value("UndoCount", -1), 1);
    }
}

// One flipped bit in the newest saved record: the copy saved before it loads, the damaged
// one is kept aside, and the player is told once.
TEST(SavedProgress, AFlippedBitLoadsTheCopySavedBeforeAndSaysSoOnce) {
    scenario::TempDir dir("progress-flip");
    PlayTwoLevels(dir);
    const fs::path file = dir.path / "data" / "user_data";
    std::string bytes = ReadAll(file);
    ASSERT_GT(bytes.size(), 100u);
    bytes[bytes.size() / 2] ^= 0x10;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    auto r = scenario::RunScript("profile\nwait 8\nstate\nbutton OnButtonClosePopUp\nquit\n", "", dir.path);
    ASSERT_GE(r.answers.size(), 4u);
    EXPECT_GE(r.answers[0].value("Level", 0), 2) << "the player was sent back to the start";
    const nlohmann::json home = r.answers[2];
    EXPECT_EQ(home["save_notice"]["kind"], "recovered");
    EXPECT_EQ(home["save_notice"]["shown"], true);
    EXPECT_NE(home["popups"].dump().find("UI_PopUp_Notification"), std::string::npos) << home["popups"];
    EXPECT_EQ(r.answers[3].value("ok", false), true) << r.answers[3];
    EXPECT_NE(ReadAll(dir.path / "stderr.txt").find("the one saved before it was loaded"), std::string::npos);
    EXPECT_EQ(SetAside(dir).size(), 1u);

    // Said once: the next start finds a good record and says nothing.
    auto again = scenario::RunScript("profile\nwait 8\nstate\nquit\n", "", dir.path);
    ASSERT_GE(again.answers.size(), 3u);
    EXPECT_EQ(again.answers[0].value("Level", 0), r.answers[0].value("Level", -1));
    EXPECT_TRUE(again.answers[2]["save_notice"].is_null());
    EXPECT_EQ(again.answers[2]["popups"], nlohmann::json::array());
}

// A start with too few file handles cannot read everything (the saved record, the
// preference store, whichever runs out first): that is no damage. Nothing is set aside or
// written over, and the next start has the player's level, boosters and device id.
TEST(SavedProgress, TooFewFileHandlesLoseNothing) {
#ifdef TESSLY_SANITIZED
    GTEST_SKIP() << "the sanitizer runtime needs file handles of its own";
#endif
    scenario::TempDir dir("progress-handles");
    PlayTwoLevels(dir);
    const nlohmann::json record = Profile(dir);
    ASSERT_EQ(record.value("Level", 0), 3);
    for (int handles : {5, 6, 7, 8}) {
        SCOPED_TRACE("ulimit -n " + std::to_string(handles));
        // Descriptors the test inherited (a wrapper's log file, say) would count against the
        // limit, so they are closed first: the game gets the handles named, no fewer.
        auto r = scenario::RunScript(
            "wait 8\nstate\nbackground\nquit\n", "", dir.path,
            "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n " + std::to_string(handles) + ";");
        EXPECT_FALSE(r.answers.empty()) << "exit " << r.exitCode << ": " << ReadAll(dir.path / "stderr.txt");
        EXPECT_EQ(SetAside(dir), std::vector<std::string>{});

        auto again = scenario::RunScript("profile\nstate\nquit\n", "", dir.path);
        ASSERT_GE(again.answers.size(), 2u);
        EXPECT_EQ(again.answers[0].value("Level", 0), 3);
        EXPECT_EQ(again.answers[0].value("UndoCount", -1), record.value("UndoCount", -2));
        EXPECT_TRUE(again.answers[1]["save_notice"].is_null());
    }
    auto [before, after] = FirstAndLastDevice(dir);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before) << "the device id changed";
}

// A script given as a file is read before the game opens anything: with one file handle
// left, the game's own files (the preference database, the saves) would otherwise take it,
// and the run would end without answering.
TEST(SavedProgress, AScriptFileIsReadWithOneFileHandleLeft) {
#ifdef TESSLY_SANITIZED
    GTEST_SKIP() << "the sanitizer runtime needs file handles of its own";
#endif
    scenario::TempDir dir("progress-script-file");
    const fs::path script = dir.path / "script.txt", out = dir.path / "out.txt";
    std::ofstream(script) << "wait 8\nstate\nquit\n";
    const std::string cmd = "{ exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4; exec " +
                            std::string(TESSLY_BIN) + " --headless --script '" + script.string() +
                            "' --data-dir '" + (dir.path / "data").string() + "'; } >'" + out.string() +
                            "' 2>'" + (dir.path / "stderr.txt").string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadAll(dir.path / "stderr.txt");
    EXPECT_NE(ReadAll(out).find("\"scene\""), std::string::npos) << ReadAll(dir.path / "stderr.txt");
}

// A full disk (no file may grow) during a run is no damage: the preference store keeps its
// device id and its booster claims, so the tutorial's gift is not handed out again, and the
// saved record still loads.
TEST(SavedProgress, AFullDiskKeepsThePreferencesAndTheRecord) {
    scenario::TempDir dir("progress-full");
    PlayTwoLevels(dir);
    const int undo = Profile(dir).value("UndoCount", -1);
    ASSERT_GT(undo, 0);

    auto full = scenario::RunScript("wait 8\nstart-level 3\nwait 3\nbackground\nquit\n", "", dir.path,
                                    "trap '' XFSZ; ulimit -f 0;");
    ASSERT_FALSE(full.answers.empty());
    EXPECT_TRUE(SetAside(dir).empty());

    // With room again: the Undo tutorial was claimed, so level 3 gives nothing new.
    auto again = scenario::RunScript("wait 8\nstart-level 3\nwait 3\nprofile\nquit\n", "", dir.path);
    ASSERT_GE(again.answers.size(), 4u);
    EXPECT_EQ(again.answers[3].value("Level", 0), 3);
    EXPECT_EQ(again.answers[3].value("UndoCount", -1), undo);
    auto [before, after] = FirstAndLastDevice(dir);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before) << "the device id changed";
    EXPECT_TRUE(SetAside(dir).empty());
}

// Saves and preference writes are made off the frame, yet every read sees the newest value
// at once, and going to the background waits until the disk has them all: a kill right
// after it loses none of a burst of changes.
TEST(SavedProgress, ABurstOfChangesBeforeTheBackgroundSurvivesAKillRightAfterIt) {
    scenario::TempDir dir("progress-writer");
    scenario::Child game(dir.path / "data", dir.path / "stderr.txt");
    ASSERT_TRUE(game.Ok());
    game.Ask("wait 8");
    for (int i = 1; i <= 20; ++i)
        game.Ask("golden-set " + std::to_string(100 + i) + " " + std::to_string(i) + " 2");
    const nlohmann::json s = game.Ask("state");
    EXPECT_EQ(s["golden_quest"]["gold"], 120);
    EXPECT_EQ(s["golden_quest"]["earned_gold"], 20);
    ASSERT_EQ(game.Ask("background").value("ok", false), true);
    game.Kill();

    auto r = scenario::RunScript("profile\nstate\nquit\n", "", dir.path);
    ASSERT_GE(r.answers.size(), 2u);
    EXPECT_EQ(r.answers[0].value("Gold", -1), 120);
    EXPECT_EQ(r.answers[1]["golden_quest"]["step"], 2);
    // What was still to fly in home belongs to the run that won it.
    EXPECT_EQ(r.answers[1]["golden_quest"]["earned_gold"], 0);
}

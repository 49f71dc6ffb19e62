// Whole levels through the driver: a small level won, a small level lost, a press let go
// away from the tile, and level files that cannot be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "DriverRun.h"

namespace {

// Every run starts as a first start with a fresh data folder, so the same seed deals the
// same board.
scenario::RunResult RunScript(const std::string& script, const std::string& args,
                              const std::filesystem::path& dir) {
    // Several tests make two runs in the same folder: the first reads the board, the second taps
    // cells by the numbers read. Only `data` is cleared between them; with state kept from the
    // first run, those numbers could belong to a different board.
    std::filesystem::remove_all(dir / "data");
    return scenario::RunScript(script, args, dir);
}

// The seed is part of the shared arguments because the cell numbers from one run are used in the
// next.
const std::string kAssets = std::string("--seed 11 --assets '") + TESSLY_TEST_DATA + "/boardscreen'";
// The first start goes straight into a level; the scripts start theirs after it.
const std::string kStart = "wait 8\n";

// Searches from the back, so answers to `quit` or other commands after the state do no harm. The
// state is returned by value, which lets it outlive the run result; with no state at all the
// result is null.
nlohmann::json LastState(const scenario::RunResult& r) {
    for (auto it = r.answers.rbegin(); it != r.answers.rend(); ++it)
        if (it->contains("scene")) return *it;
    return {};
}

// Starts the level and reads its board; skips the test when the driver has no level commands.
nlohmann::json StartAndRead(int level, const scenario::TempDir& dir) {
    // Answers are read by position, one per command: 0 is the `wait` in kStart, 1 is
    // `start-level`, 2 is `state`. A refused start gives back an object holding only the error, so
    // the caller's check of the board size fails and prints it.
    auto r =
        RunScript(kStart + "start-level " + std::to_string(level) + "\nstate\nquit\n", kAssets, dir.path);
    if (r.answers.size() < 2) return {};
    return r.answers[1].contains("error") ? nlohmann::json{{"error", r.answers[1]["error"]}} : LastState(r);
}

// Cells grouped by picture, in cell order within a group.
std::map<int, std::vector<int>> ByPicture(const nlohmann::json& state) {
    // The map is ordered by picture number, so callers walk the groups in the same order each
    // time.
    std::map<int, std::vector<int>> groups;
    for (const auto& t : state["board"]) groups[t["tile"].get<int>()].push_back(t["cell"].get<int>());
    return groups;
}

}  // namespace

class BoardLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        // No kStart here, so answer 0 belongs to `start-level` itself. Only an unknown command, or
        // no answer at all, skips the test; another error lets the body run and fail there.
        auto r = RunScript("start-level 1\nquit\n", kAssets, dir.path);
        if (r.answers.empty() || r.answers[0].value("error", "").find("unknown command") != std::string::npos)
            GTEST_SKIP() << "this build's driver has no level commands";
    }
    scenario::TempDir dir{"boardlevel"};
};

TEST_F(BoardLevel, SixTilesMatchedInTriplesWinTheLevel) {
    const auto first = StartAndRead(1, dir);
    ASSERT_EQ(first["board"].size(), 6u) << first;
    ASSERT_EQ(first["game_state"], "Playing");
    std::string script = kStart + "start-level 1\n";
    // Finishing one picture before the next keeps the holder at three tiles or fewer. A state is
    // asked for after each triple.
    for (const auto& [picture, cells] : ByPicture(first)) {
        ASSERT_EQ(cells.size(), 3u) << "picture " << picture;
        for (int cell : cells) script += "tap " + std::to_string(cell) + "\nwait 0.1\n";
        script += "state\n";
    }
    script += "wait 2\nstate\nquit\n";
    auto r = RunScript(script, kAssets, dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    // After the first triple: three matched, the holder empty again, still playing.
    const nlohmann::json* afterFirst = nullptr;
    // The first answer with `completed` is the state after the first triple, since the script asks
    // for no state before it.
    for (const auto& a : r.answers)
        if (a.contains("completed")) {
            afterFirst = &a;
            break;
        }
    ASSERT_NE(afterFirst, nullptr) << r.raw;
    EXPECT_EQ((*afterFirst)["completed"], 3);
    EXPECT_EQ((*afterFirst)["holder"].size(), 0u);
    EXPECT_EQ((*afterFirst)["game_state"], "Playing");
    const auto last = LastState(r);
    EXPECT_EQ(last["game_state"], "GameOver") << last;
    EXPECT_EQ(last["completed"], 6);
    EXPECT_TRUE(last["board"].empty());
    EXPECT_EQ(last["level"], 2) << "a win moves the player to the next level";
    EXPECT_EQ(last["vibrations"], 6);
}

TEST_F(BoardLevel, SeventhTileWithoutATripleLosesTheLevel) {
    const auto first = StartAndRead(2, dir);
    ASSERT_EQ(first["board"].size(), 12u) << first;
    // Two of each of three pictures, then one of the fourth: seven tiles, no triple.
    std::vector<int> taps;
    int groupsUsed = 0;
    for (const auto& [picture, cells] : ByPicture(first)) {
        // With four pictures the takes are 2, 2, 2 and 1, which makes seven. Three pictures would
        // give only six, and the size check below stops the test.
        const int take = groupsUsed < 3 ? 2 : 1;
        for (int i = 0; i < take && taps.size() < 7; ++i) taps.push_back(cells[i]);
        ++groupsUsed;
    }
    ASSERT_EQ(taps.size(), 7u);
    std::string script = kStart + "start-level 2\n";
    for (std::size_t i = 0; i < taps.size(); ++i) {
        script += "tap " + std::to_string(taps[i]) + "\nwait 0.1\n";
        // Index 5 is the sixth tap, so this state shows the holder one tile short of full.
        if (i == 5) script += "state\n";
    }
    // Index 2 is the first picture's third copy, left on the board because the taps took copies 0
    // and 1. Had the tap counted, it would have completed a triple.
    script += "wait 1\nstate\ntap " + std::to_string(ByPicture(first).begin()->second[2]) + "\nstate\nquit\n";
    auto r = RunScript(script, kAssets, dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const nlohmann::json* six = nullptr;
    for (const auto& a : r.answers)
        if (a.contains("holder")) {
            six = &a;
            break;
        }
    ASSERT_NE(six, nullptr);
    EXPECT_EQ((*six)["game_state"], "Playing");
    ASSERT_EQ((*six)["holder"].size(), 6u);
    // Twins sit side by side in the holder.
    for (int i = 0; i < 6; i += 2) EXPECT_EQ((*six)["holder"][i]["tile"], (*six)["holder"][i + 1]["tile"]);
    const auto last = LastState(r);
    EXPECT_EQ(last["game_state"], "GameOver") << last;
    EXPECT_EQ(last["holder"].size(), 7u);
    EXPECT_EQ(last["slots"], 7);
    EXPECT_EQ(last["completed"], 0);
    EXPECT_EQ(last["level"], 2) << "a loss keeps the level";
    // Twelve tiles less the seven tapped before the loss.
    EXPECT_EQ(last["board"].size(), 5u) << "taps after the loss are ignored";
}

TEST_F(BoardLevel, APressLetGoAwayFromTheTileLeavesItOnTheBoard) {
    auto r =
        RunScript(kStart + "start-level 1\npress 0\nrelease 0\nwait 0.5\nstate\nquit\n", kAssets, dir.path);
    // Seven commands give seven answers, `quit` included. This fixes the positions used below: 2
    // is the press, 3 the release.
    ASSERT_EQ(r.answers.size(), 7u) << r.raw;
    EXPECT_EQ(r.answers[2]["tile_state"], "SELECTED");
    EXPECT_EQ(r.answers[3]["tile_state"], "SELECTED") << "it shrinks back before it is free again";
    const auto s = LastState(r);
    EXPECT_EQ(s["board"].size(), 6u);
    EXPECT_EQ(s["holder"].size(), 0u);
    for (const auto& t : s["board"]) EXPECT_EQ(t["tile_state"], "NORMAL") << t;
}

TEST_F(BoardLevel, BrokenLevelFilesAnswerAnErrorNamingTheFileAndGoHome) {
    struct Case {
        int level;
        const char* says;
    };
    // Each level number is paired with the words its error must contain; the path is checked
    // separately.
    for (const Case& c : {Case{3, "not JSON"}, Case{4, "wrong type"}, Case{5, "not a multiple of 3"}}) {
        auto r = RunScript(kStart + "start-level " + std::to_string(c.level) + "\nwait 1\nstate\nquit\n",
                           kAssets, dir.path);
        ASSERT_GE(r.answers.size(), 3u) << r.raw;
        const std::string error = r.answers[1].value("error", "");
        EXPECT_NE(error.find("LevelData/Version_1/" + std::to_string(c.level)), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(LastState(r)["scene"], "MainGame");
    }
}

TEST_F(BoardLevel, BoostersThroughTheDriverReportRefusalsAndTheirState) {
    const auto first = StartAndRead(1, dir);
    ASSERT_EQ(first["board"].size(), 6u) << first;
    const int a = first["board"][0]["cell"], b = first["board"][1]["cell"];
    const std::string script =
        kStart + "start-level 1\ntap " + std::to_string(a) +
        "\nwait 0.6\nstate\nboard-booster undo\nboard-booster undo\nwait 0.6\ntap " + std::to_string(a) +
        "\nwait 0.6\ntap " + std::to_string(b) +
        "\nwait 0.6\nboard-booster pop\nwait 0.6\nstate\nboard-booster undo\nboard-booster hammer\nquit\n";
    auto r = RunScript(script, kAssets, dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    std::vector<nlohmann::json> boosters, states;
    for (const auto& ans : r.answers) {
        // Refusals carry `booster` with `ok` false, while an unknown booster gives `error`. A
        // failed tap would also land here and upset the count of five: undo, undo, pop, undo,
        // hammer.
        if (ans.contains("booster") || ans.contains("error")) boosters.push_back(ans);
        if (ans.contains("undo")) states.push_back(ans);
    }
    ASSERT_EQ(boosters.size(), 5u) << r.raw;
    ASSERT_EQ(states.size(), 2u) << r.raw;
    EXPECT_EQ(states[0]["undo"], nlohmann::json::array({a}));
    EXPECT_EQ(boosters[0]["ok"], true);
    EXPECT_EQ(boosters[1]["ok"], false) << "nothing left to undo";
    EXPECT_EQ(boosters[2]["ok"], true) << "pop";
    EXPECT_EQ(states[1]["holder"].size(), 0u);
    // The first index is the pop slot, the second the height in its stack: the two tiles lie at
    // the bottom of separate slots, in the order tapped.
    EXPECT_EQ(states[1]["pop"][0][0]["cell"], a);
    EXPECT_EQ(states[1]["pop"][1][0]["cell"], b);
    // Pop leaves the undo list empty, which is why the undo after it is refused.
    EXPECT_TRUE(states[1]["undo"].empty());
    EXPECT_EQ(states[1]["golden_max"], 0);
    EXPECT_EQ(boosters[3]["ok"], false) << "undo after pop";
    EXPECT_TRUE(boosters[4].contains("error"));
}

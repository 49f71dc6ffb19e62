// The board's screen and its model through the real binary: boosters run over one another
// and play goes on with every cell in exactly one place, two presses at once, a tap under a
// tile in flight, and a touch on the win celebration.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "DriverRun.h"
#include "DriverSession.h"

namespace {

using nlohmann::json;

const std::string kBoardScreen = std::string(TESSLY_TEST_DATA) + "/boardscreen";

std::vector<int> FreeCells(const json& state) {
    std::vector<int> out;
    for (const auto& t : state["board"])
        if (t.value("free", false)) out.push_back(t["cell"].get<int>());
    return out;
}

const json* Cell(const json& state, int cell) {
    for (const auto& t : state["board"])
        if (t["cell"] == cell) return &t;
    return nullptr;
}

// Every cell is in exactly one place: on the board, in the holder, on a pop stack or matched.
std::string WhereEveryCellIs(const json& state) {
    std::multiset<int> seen;
    for (const auto& t : state["board"])
        if (t["cell_state"] != "REMOVED") seen.insert(t["cell"].get<int>());
    for (const auto& h : state["holder"]) seen.insert(h["cell"].get<int>());
    for (const auto& stack : state["pop"])
        for (const auto& p : stack) seen.insert(p["cell"].get<int>());
    for (int cell : seen)
        if (seen.count(cell) > 1) return "cell " + std::to_string(cell) + " is in two places";
    const int placed = static_cast<int>(seen.size()) + state["completed"].get<int>();
    if (placed != state["tiles"].get<int>())
        return std::to_string(placed) + " cells placed or matched of " + state["tiles"].dump();
    return {};
}

// The free tile to tap: one that completes the holder first, then a picture with many free copies.
int NextTap(const json& state) {
    std::map<int, int> inHolder, free;
    for (const auto& h : state["holder"]) ++inHolder[h["tile"].get<int>()];
    std::vector<std::pair<int, int>> cells;  // cell, picture
    for (int cell : FreeCells(state)) {
        const int picture = (*Cell(state, cell))["tile"].get<int>();
        ++free[picture];
        cells.emplace_back(cell, picture);
    }
    if (cells.empty()) return -1;
    std::stable_sort(cells.begin(), cells.end(), [&](const auto& a, const auto& b) {
        return std::make_pair(inHolder[a.second], free[a.second]) >
               std::make_pair(inHolder[b.second], free[b.second]);
    });
    return cells.front().first;
}

}  // namespace

class BoardTouch : public ::testing::Test {
  protected:
    scenario::TempDir dir{"boardtouch"};
};

// Four different pictures in the holder, a shuffle, then auto-select, right away or once the
// shuffle has ended: whatever auto-select takes (covered tiles too) leaves the board for good,
// and the level plays on to its end with the screen showing what the board holds.
TEST_F(BoardTouch, AutoSelectAfterShuffleKeepsEveryCellInOnePlaceToTheEnd) {
    for (const char* between : {"", "wait 1.5"}) {
        SCOPED_TRACE(std::string("between shuffle and auto-select: '") + between + "'");
        std::filesystem::remove_all(dir.path / "data");
        scenario::DriverSession game(dir.path, {"--seed", "7", "--check-board"});
        game.Do("wait 8");
        ASSERT_EQ(game.Do("start-level 18").value("ok", false), true);
        game.Do("wait 1");
        json s = game.Do("state");
        std::set<int> pictures;
        for (int cell : FreeCells(s)) {
            if (pictures.size() == 4) break;
            if (!pictures.insert((*Cell(s, cell))["tile"].get<int>()).second) continue;
            ASSERT_FALSE(game.Do("tap " + std::to_string(cell)).contains("error"));
        }
        game.Do("board-booster shuffle");
        if (*between) game.Do(between);
        game.Do("board-booster autoselect");
        game.Do("wait 1.5");

        int steps = 0;
        for (; steps < 120; ++steps) {
            s = game.Do("state");
            const std::string misplaced = WhereEveryCellIs(s);
            EXPECT_EQ(misplaced, "") << "after " << steps << " taps";
            const json check = game.Do("board-check");
            EXPECT_FALSE(check.contains("error")) << "after " << steps << " taps: " << check.dump(1);
            if (!misplaced.empty() || check.contains("error") || s["game_state"] != "Playing") break;
            const int cell = NextTap(s);
            if (cell < 0) break;
            const json tap = game.Do("tap " + std::to_string(cell));
            ASSERT_FALSE(tap.contains("error")) << "after " << steps << " taps: " << tap;
            game.Do("wait 0.6");
        }
        EXPECT_NE(s["game_state"], "Playing") << "the level reaches its end (" << steps << " taps)";
    }
}

// Two thumbs: the second press is ignored, the first tile gets its release, and the board
// takes the next tap.
TEST_F(BoardTouch, ASecondPressWhileATileIsHeldIsIgnoredAndTheFirstIsReleased) {
    const std::string args = "--seed 11 --assets '" + kBoardScreen + "'";
    auto r = scenario::RunScript(
        "wait 8\nstart-level 1\npress 0\npress 1\nrelease 0\nwait 0.5\nstate\ntap 1\nstate\nquit\n", args,
        dir.path);
    ASSERT_EQ(r.answers.size(), 10u) << r.raw;
    EXPECT_EQ(r.answers[2]["tile_state"], "SELECTED");
    EXPECT_EQ(r.answers[3]["tile_state"], "NORMAL") << "the second press is ignored";
    const json released = r.answers[6];
    EXPECT_EQ((*Cell(released, 0))["tile_state"], "NORMAL") << "the held tile got its release";
    EXPECT_EQ((*Cell(released, 1))["tile_state"], "NORMAL");
    EXPECT_EQ(r.answers[7]["tile_state"], "MOVING") << "the board takes the next tap";
    ASSERT_EQ(r.answers[8]["holder"].size(), 1u);
    EXPECT_EQ(r.answers[8]["holder"][0]["cell"], 1);
}

// A top-row tile flies down to the holder over the row below; a touch on a free tile under
// it during the flight reaches that tile.
TEST_F(BoardTouch, ATouchUnderATileInFlightReachesTheFreeTileBelow) {
    scenario::DriverSession game(dir.path, {"--seed", "11", "--assets", kBoardScreen});
    game.Do("wait 8");
    game.Do("start-level 1");
    const json start = game.Do("state");
    // The top row flies over the bottom row on its way down.
    std::vector<const json*> tiles;
    for (const auto& t : start["board"]) tiles.push_back(&t);
    std::sort(tiles.begin(), tiles.end(), [](const json* a, const json* b) { return (*a)["y"] > (*b)["y"]; });
    bool touched = false;
    for (const json* flying : tiles) {
        if (touched) break;
        const int cell = (*flying)["cell"];
        if (game.Do("tap " + std::to_string(cell)).contains("error")) continue;
        for (int frame = 0; frame < 30 && !touched; ++frame) {
            game.Do("wait 0.01");
            const json s = game.Do("state");
            const json* t = Cell(s, cell);
            if (!t || (*t)["tile_state"] != "MOVING") break;
            for (int below : FreeCells(s)) {
                const json& b = *Cell(s, below);
                // Well inside the free tile (128 x 140 at this board's scale).
                if (std::abs(b["x"].get<double>() - (*t)["x"].get<double>()) > 40 ||
                    std::abs(b["y"].get<double>() - (*t)["y"].get<double>()) > 45)
                    continue;
                const json hit = game.Do("touch " + (*t)["x"].dump() + " " + (*t)["y"].dump());
                EXPECT_NE(hit.value("hit", json()).dump().find("Tile_" + std::to_string(below)),
                          std::string::npos)
                    << hit;
                const json after = game.Do("state");
                EXPECT_EQ((*Cell(after, below))["tile_state"], "MOVING") << "cell " << below << " was tapped";
                touched = true;
                break;
            }
        }
        game.Do("wait 1");
    }
    EXPECT_TRUE(touched) << "no tile flew over a free tile";
}

// The result dialog grows in with its Home button scaled to nothing: a touch in the middle
// of the screen meanwhile stays on the level screen.
TEST_F(BoardTouch, ATouchDuringTheWinCelebrationDoesNotGoHome) {
    scenario::DriverSession game(dir.path, {"--seed", "11", "--assets", kBoardScreen});
    game.Do("wait 8");
    game.Do("start-level 1");
    const json start = game.Do("state");
    std::map<int, std::vector<int>> byPicture;
    for (const auto& t : start["board"]) byPicture[t["tile"].get<int>()].push_back(t["cell"].get<int>());
    for (const auto& [picture, cells] : byPicture)
        for (int cell : cells) {
            game.Do("tap " + std::to_string(cell));
            game.Do("wait 0.1");
        }
    json s;
    for (int i = 0; i < 40; ++i) {
        game.Do("wait 0.05");
        s = game.Do("state");
        if (s["result"].is_object() && s["result"].value("board", "") == "result") break;
    }
    ASSERT_EQ(s["result"].value("board", ""), "result") << s["result"];
    const json touch = game.Do("touch 0 0");
    EXPECT_EQ(touch.value("hit", json()).dump().find("BtnHome"), std::string::npos) << touch;
    game.Do("wait 1.5");
    s = game.Do("state");
    EXPECT_EQ(s["scene"], "MainGame");
    EXPECT_EQ(s["result"].value("board", ""), "result");
}

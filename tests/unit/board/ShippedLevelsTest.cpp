// The shipped levels 1-20 and the level list: every file loads, obeys the invariants, fits
// the board area, and can be cleared; difficulty rises gently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "board/BoardSetup.h"
#include "board/LevelCycle.h"
#include "board/LevelList.h"
#include "board/MapBuilder.h"
#include "engine/core/Random.h"

using namespace Brivane::Tessly;

namespace {

TextLoader Assets() {
    return MakeFolderTextLoader(TESSLY_ASSETS_DIR);
}

// Taps the free tile whose picture has most twins in the holder, preferring tiles that
// uncover others. Returns true on a win.
bool PlayGreedy(BoardModel& board) {
    while (true) {
        int best = -1, bestScore = -1;
        for (int id : board.ListTileAvailable()) {
            if (!board.IsFree(id)) continue;
            const int picture = board.Tile(id)->TileID;
            const int twins = static_cast<int>(
                std::count_if(board.ListItemOnHolder().begin(), board.ListItemOnHolder().end(),
                              [&](int h) { return board.Tile(h)->TileID == picture; }));
            const int score = twins * 100 + static_cast<int>(board.Cell(id)->ListCellBelow.size());
            if (score > bestScore) best = id, bestScore = score;
        }
        if (best < 0) return false;
        MoveResult r = board.Tap(best);
        if (r.Win) return true;
        if (r.GameOver) return false;
    }
}

}  // namespace

TEST(ShippedLevels, EveryLevelLoadsObeysTheRulesAndRisesGently) {
    auto rows = LevelList::Load(Assets(), 1);
    ASSERT_TRUE(rows) << rows.Error();
    int previousTiles = 0;
    for (int n = 1; n <= LevelCycle::LAST_AUTHORED_LEVEL; ++n) {
        const std::string path = "LevelDataDefault/" + std::to_string(n);
        auto text = Assets()(path);
        ASSERT_TRUE(text) << path;
        auto data = ParseBoardData(*text, path);
        ASSERT_TRUE(data) << data.Error();
        EXPECT_EQ(CheckFitsBoardArea(data.Value()), "") << path;

        MapBuilder builder(Assets());
        auto graph = builder.BuildMapWithNewData(n, 1);
        ASSERT_TRUE(graph) << graph.Error();
        EXPECT_EQ(builder.LoadedPath, "LevelData/Version_1/" + std::to_string(n));
        EXPECT_EQ(builder.MaxItem % 3, 0);
        if (n <= 20) {
            EXPECT_GE(builder.MaxItem, previousTiles) << path;  // a gentle start, then waves
        }
        previousTiles = builder.MaxItem;

        auto row = LevelList::Find(rows.Value(), n);
        ASSERT_TRUE(row) << n;
        EXPECT_GE(row->Difficulty, 3) << n;
        if (n <= 5) {
            EXPECT_LE(row->Difficulty, 6) << n;  // the first levels draw from six pictures
        }
        const size_t layers = graph.Value().size();
        if (n == 1) {
            EXPECT_LE(layers, 2u);
            EXPECT_LE(builder.MaxItem, 18);
        }
        if (n == 20) {
            EXPECT_GE(builder.MaxItem, 90);
            EXPECT_LE(builder.MaxItem, 120);
            EXPECT_GE(layers, 3u);
            EXPECT_LE(layers, 5u);
        }
    }
}

TEST(ShippedLevels, EveryLevelCanBeClearedAndTheFirstAlwaysAre) {
    BoardContext context;
    for (int id = 0; id < 12; ++id) context.ListTileID.push_back(id);
    constexpr int deals = 20;
    for (int n = 1; n <= 20; ++n) {  // the tutorial stretch; the level tool measures the rest
        context.Level = n;
        int wins = 0;
        for (int deal = 0; deal < deals; ++deal) {
            engine::Random::Seed(1000 * n + deal);
            auto setup = BoardSetup::InitMap(Assets(), context);
            ASSERT_TRUE(setup) << setup.Error();
            wins += PlayGreedy(setup.Value().Model) ? 1 : 0;
        }
        std::printf("level %2d: simple player wins %2d of %d deals\n", n, wins, deals);
        EXPECT_GT(wins, 0) << "level " << n << " was never cleared";
        if (n <= 3) {
            EXPECT_EQ(wins, deals) << "level " << n;
        }
    }
}

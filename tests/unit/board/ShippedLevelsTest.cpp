// The shipped levels and the level list: every file loads, obeys the invariants, fits the
// board area, and the first twenty can be cleared by the reference player; difficulty rises
// gently, with a harder level every fifth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "board/BoardSetup.h"
#include "board/LevelCycle.h"
#include "board/LevelList.h"
#include "board/MapBuilder.h"
#include "board/ReferencePlayer.h"
#include "engine/core/Random.h"

using namespace Brivane::Tessly;

namespace {

TextLoader Assets() {
    return MakeFolderTextLoader(TESSLY_ASSETS_DIR);
}

// The game's reference player (its tile choice and one continue, no boosters). True on a win.
bool PlayReference(BoardModel& board, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    bool continued = false;
    while (true) {
        std::map<int, int> holding;
        for (int h : board.ListItemOnHolder()) ++holding[board.Tile(h)->TileID];
        std::vector<ReferencePlayer::FreeTile> free;
        for (int id : board.ListTileAvailable())
            if (board.IsFree(id)) free.push_back({id, board.Tile(id)->TileID});
        for (const auto& stack : board.ItemsSamePos())
            if (!stack.empty() && board.IsFree(stack.back()))
                free.push_back({stack.back(), board.Tile(stack.back())->TileID});
        if (free.empty()) return false;
        const MoveResult r = board.Tap(ReferencePlayer::Order(free, holding, rng).front().Cell);
        if (r.Win) return true;
        if (!r.GameOver) continue;
        if (continued) return false;
        continued = true;
        for (const PopMove& m : board.PopTile().Moves) {
            board.ResetStatus(m.CellID);
            board.CheckShadowed(m.CellID, false);
            board.CheckTilesBelow(m.CellID);
        }
    }
}

}  // namespace

TEST(ShippedLevels, EveryLevelLoadsObeysTheRulesAndRisesGently) {
    auto rows = LevelList::Load(Assets(), 1);
    ASSERT_TRUE(rows) << rows.Error();
    int previousNormalTiles = 0;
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
        // A gentle start: past the harder level of every fifth, the others keep growing.
        if (n <= 20 && n % 5 != 0) {
            EXPECT_GE(builder.MaxItem, previousNormalTiles) << path;
            previousNormalTiles = builder.MaxItem;
        }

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
            wins += PlayReference(setup.Value().Model, static_cast<std::uint64_t>(deal)) ? 1 : 0;
        }
        std::printf("level %2d: the reference player wins %2d of %d deals\n", n, wins, deals);
        EXPECT_GT(wins, 0) << "level " << n << " was never cleared";
        if (n <= 3) {
            EXPECT_EQ(wins, deals) << "level " << n;
        }
    }
}

// The boosters' rules on the board model: Undo's record, Pop's covering stacks, what
// auto-select takes or refuses, the shuffle's permutation; and which levels and tiles are
// golden.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "BoardTestSupport.h"
#include "board/BoardModel.h"
#include "board/GoldenMap.h"
#include "engine/core/Random.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::Testing;

namespace {

std::vector<std::pair<float, float>> Row(int n, float y = 0) {
    std::vector<std::pair<float, float>> row;
    for (int i = 0; i < n; ++i) row.emplace_back(100.0f * i, y);
    return row;
}

// What the screen does when a tile lands back on a cell or a pop stack.
void Settle(BoardModel& board, int id) {
    board.ResetStatus(id);
    board.CheckShadowed(id, false);
    board.CheckTilesBelow(id);
}

// A board whose holder holds the given pictures (tapped in order from a row of free tiles);
// the row also holds `spare` tiles of every picture 0..9 left on the board.
BoardModel WithHolder(const std::vector<int>& holder, int slots = GameConstant::START_ITEM_HOLDER) {
    std::vector<int> pictures = holder;
    for (int p = 0; p < 10; ++p)
        for (int k = 0; k < 3; ++k) pictures.push_back(p);
    BoardModel board(BuildLayers({Row(static_cast<int>(pictures.size()))}), pictures, slots);
    for (std::size_t i = 0; i < holder.size(); ++i) board.Tap(static_cast<int>(i));
    return board;
}

}  // namespace

TEST(BoardBoosters, UndoReturnsTheNewestTileSkipsMatchedOnesAndCoversAgain) {
    // Cell 0 lies under cell 1; cells 2..4 are free.
    BoardModel board(BuildLayers({{{0, 0}, {300, 0}, {400, 0}, {500, 0}}, {{0, 0}}}), {5, 1, 1, 2, 5});
    board.Tap(4);  // frees cell 0
    board.Tap(3);
    EXPECT_EQ(board.ListTileMovedIDs(), (std::vector<int>{3, 4}));

    // Twice in a row: the tile tapped last, then the one before it.
    UndoResult first = board.UndoMoveTile();
    ASSERT_TRUE(first.Undone);
    EXPECT_EQ(first.CellID, 3);
    EXPECT_EQ(board.Tile(3)->CurrentState, TileState::REMOVE) << "not pressable until it lands";
    Settle(board, 3);
    EXPECT_TRUE(board.IsFree(3));
    UndoResult second = board.UndoMoveTile();
    ASSERT_TRUE(second.Undone);
    EXPECT_EQ(second.CellID, 4);
    EXPECT_TRUE(board.IsFree(0)) << "covered again only when the tile lands";
    Settle(board, 4);
    EXPECT_FALSE(board.IsFree(0));
    EXPECT_EQ(board.ListItemOnHolder(), std::vector<int>{});
    EXPECT_EQ(board.ListTileAvailable().back(), 4);
    EXPECT_FALSE(board.UndoMoveTile().Undone);

    // After a match: the matched tiles are skipped, the newest tile still held comes back.
    BoardModel triple(BuildLayers({Row(5)}), {7, 1, 1, 1, 8});
    triple.Tap(0);
    triple.Tap(1);
    triple.Tap(2);
    triple.Tap(3);  // the 1s match
    EXPECT_EQ(triple.ListTileMovedIDs(), std::vector<int>{0});
    UndoResult back = triple.UndoMoveTile();
    EXPECT_EQ(back.CellID, 0);
    EXPECT_TRUE(triple.ListItemOnHolder().empty());
}

TEST(BoardBoosters, PopStacksTheFirstThreeAndATileLaidOnAnotherCoversIt) {
    // Holder [A, A, B, C]: A, A, B go to slots 0, 1, 2 and C slides to slot 0.
    BoardModel board = WithHolder({0, 0, 1, 2});
    PopResult pop = board.PopTile();
    ASSERT_TRUE(pop.Popped);
    EXPECT_EQ(pop.Moves, (std::vector<PopMove>{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}));
    EXPECT_EQ(board.ListItemOnHolder(), std::vector<int>{3});
    EXPECT_EQ(pop.HolderSlides, (std::vector<HolderSlide>{{3, 0}}));
    EXPECT_TRUE(board.ListTileMovedIDs().empty());
    EXPECT_FALSE(board.UndoMoveTile().Undone) << "nothing to undo after a pop";
    for (const PopMove& m : pop.Moves) Settle(board, m.CellID);
    EXPECT_TRUE(board.IsFree(0));

    // A second pop with holder [C]: C lies on the first A, one step higher, and covers it
    // from the pop on, so A cannot be taken from under C while C is on its way.
    PopResult second = board.PopTile();
    EXPECT_EQ(second.Moves, (std::vector<PopMove>{{3, 0, 1}}));
    EXPECT_EQ(board.ItemsSamePos()[0], (std::vector<int>{0, 3}));
    EXPECT_EQ(second.ShadowChanges, (std::vector<ShadowChange>{{0, true}}));
    EXPECT_FALSE(board.IsFree(0));
    Settle(board, 3);
    EXPECT_FALSE(board.IsFree(0));
    EXPECT_TRUE(board.IsFree(3));
    EXPECT_FALSE(board.PopTile().Popped) << "an empty holder refuses";

    // Taking the top back into the holder frees the tile under it, and is not recorded.
    MoveResult up = board.MoveTile(3, false);
    EXPECT_TRUE(up.FromPop);
    EXPECT_EQ(up.ShadowChanges, (std::vector<ShadowChange>{{0, false}}));
    EXPECT_TRUE(board.IsFree(0));
    EXPECT_TRUE(board.ListTileMovedIDs().empty());
}

TEST(BoardBoosters, AutoSelectCompletesTheMostFrequentPictureOrRefuses) {
    struct Case {
        std::vector<int> holder;
        int slots;
        bool allowed;
        int quantity;
        int picture;
    };
    const Case cases[] = {
        {{5, 5}, 7, true, 1, 5},
        {{4, 3}, 7, true, 2, 3},  // equal counts: the smaller picture id
        {{3, 4, 4}, 7, true, 1, 4},
        {{0, 0, 1, 1, 2, 3}, 7, true, 1, 0},   // needs 1 slot, has 1
        {{0, 1, 2, 3, 4, 5}, 7, false, 0, 0},  // needs 2 slots, has 1
        {{}, 7, true, 3, -1},
    };
    for (const Case& c : cases) {
        BoardModel board = WithHolder(c.holder, c.slots);
        const AutoSelectPlan plan = board.PlanAutoSelect();
        EXPECT_EQ(plan.Allowed, c.allowed) << ::testing::PrintToString(c.holder);
        if (!c.allowed) continue;
        EXPECT_EQ(plan.RequireQuantity, c.quantity);
        EXPECT_EQ(plan.RequireTileId, c.picture);
        const std::vector<int> tiles = board.GetIdenticalTiles(plan.RequireQuantity, plan.RequireTileId);
        ASSERT_EQ(static_cast<int>(tiles.size()), c.quantity);
        std::set<int> pictures;
        for (int id : tiles) pictures.insert(board.Tile(id)->TileID);
        EXPECT_EQ(pictures.size(), 1u);
        if (c.picture >= 0) {
            EXPECT_EQ(*pictures.begin(), c.picture);
        }
    }
}

TEST(BoardBoosters, AutoSelectTakesCoveredTilesAndRefusesAnEmptyBoard) {
    // The only other A lies covered under a B.
    BoardModel board(BuildLayers({{{0, 0}, {300, 0}, {400, 0}}, {{0, 0}}}), {0, 0, 0, 1});
    board.Tap(1);
    board.Tap(2);
    EXPECT_EQ(board.GetIdenticalTiles(1, 0), std::vector<int>{0});
    // Taken and matched, it stays off the board when the B over it leaves.
    board.TakeForAutoSelect(0);
    ASSERT_EQ(board.MoveTile(0, true).CompletedCellIDs.size(), 3u);
    EXPECT_TRUE(board.Tap(3).ShadowChanges.empty());
    EXPECT_EQ(board.Cell(0)->CurrentState(), MapCellState::REMOVED);
    EXPECT_EQ(board.Tile(0)->CurrentState, TileState::REMOVE);

    // Every tile left lies in the pop area: nothing to take.
    BoardModel empty(BuildLayers({Row(3)}), {0, 1, 2});
    for (int id = 0; id < 3; ++id) empty.Tap(id);
    empty.PopTile();
    EXPECT_TRUE(empty.ListItemOnHolder().empty());
    EXPECT_FALSE(empty.PlanAutoSelect().Allowed);
    EXPECT_TRUE(empty.GetIdenticalTiles(3, -1).empty());
}

TEST(BoardBoosters, TutorialChoicesAndTheirRefusal) {
    engine::Random::Seed(3);
    // Beyond the first three tiles: pictures 1, 1, 2, 3.
    BoardModel board(BuildLayers({Row(7)}), {9, 9, 9, 1, 1, 2, 3});
    for (int round = 0; round < 20; ++round) {
        const std::vector<int> tiles = board.SelectRandomTiles(3);
        ASSERT_EQ(tiles.size(), 3u);
        std::set<int> pictures;
        for (int id : tiles) {
            EXPECT_GE(id, 3);
            pictures.insert(board.Tile(id)->TileID);
        }
        EXPECT_EQ(pictures.size(), 3u);
    }
    BoardModel poor(BuildLayers({Row(7)}), {1, 2, 3, 1, 1, 2, 2});
    EXPECT_TRUE(poor.SelectRandomTiles(3).empty()) << "two pictures beyond the first three";

    // The gameplay tutorial points at one picture of the top layer, at most three tiles.
    BoardModel layered(BuildLayers({Row(3), {{0, 500}, {100, 500}, {200, 500}, {300, 500}, {400, 500}}}),
                       {0, 0, 0, 4, 5, 4, 4, 4});
    EXPECT_EQ(layered.GetTutorialTiles(), (std::vector<int>{3, 5, 6}));
}

TEST(BoardBoosters, TutorialPointsAtTheLargestGroupOfFreeTwinsOnTop) {
    // The first level's shape: a cross of five under a square of four.
    const auto firstLevel = [] {
        return BuildLayers({{{0, 100}, {-100, 0}, {0, 0}, {100, 0}, {0, -100}},
                            {{-50, 50}, {50, 50}, {-50, -50}, {50, -50}}});
    };
    struct Case {
        std::vector<int> topPictures;  // the square's pictures; the cross holds the rest
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{0, 3, 2, 3}, {6, 8}},  // a lone picture met first does not hide the pair
        {{4, 5, 3, 5}, {6, 8}},
        {{1, 0, 1, 0}, {5, 7}},  // equal pairs: the first met
        {{2, 2, 4, 2}, {5, 6, 8}},
    };
    for (const Case& c : cases) {
        std::map<int, int> left;
        for (int p : {0, 1, 2, 3, 4, 5}) left[p] = 3;
        for (int p : c.topPictures) --left[p];
        std::vector<int> pictures;
        for (auto& [p, n] : left)
            for (; n > 0 && pictures.size() < 5; --n) pictures.push_back(p);
        pictures.insert(pictures.end(), c.topPictures.begin(), c.topPictures.end());
        BoardModel board(firstLevel(), pictures);
        for (int id = 0; id < 5; ++id) ASSERT_FALSE(board.IsFree(id)) << "the cross starts covered";
        EXPECT_EQ(board.GetTutorialTiles(), c.expected) << ::testing::PrintToString(c.topPictures);
    }

    // A lower layer's free tiles do not count while a higher layer holds tiles.
    BoardModel lower(BuildLayers({Row(3), {{0, 900}}}), {7, 7, 7, 2});
    EXPECT_EQ(lower.GetTutorialTiles(), (std::vector<int>{3}));
}

TEST(BoardBoosters, ShufflePermutesTheBoardPicturesOnly) {
    BoardModel board(BuildLayers({Row(12)}), {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3});
    board.Tap(0);
    std::vector<int> before;
    for (int id : board.ListTileAvailable()) before.push_back(board.Tile(id)->TileID);
    const std::vector<int> cells = board.ListTileAvailable();
    const std::vector<int> after = board.ShuffleTileIDs();
    EXPECT_EQ(board.ListTileAvailable(), cells) << "no tile moves";
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin()));
    for (std::size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(board.Tile(cells[k])->TileID, after[k]);
    EXPECT_EQ(board.Tile(0)->TileID, 0) << "the holder's tile keeps its picture";
}

TEST(GoldenMap, GoldenLevelsAndTheirTiles) {
    for (int level : {14, 16, 18}) EXPECT_TRUE(GoldenMap::IsGoldenLevel(true, level, 14, 2)) << level;
    for (int level : {15, 17}) EXPECT_FALSE(GoldenMap::IsGoldenLevel(true, level, 14, 2)) << level;
    EXPECT_TRUE(GoldenMap::IsGoldenLevel(true, 10, 14, 2)) << "remainder of -4 is 0";
    EXPECT_FALSE(GoldenMap::IsGoldenLevel(false, 14, 14, 2));
    EXPECT_TRUE(GoldenMap::IsGoldenLevel(true, 14, 14, 0));
    EXPECT_FALSE(GoldenMap::IsGoldenLevel(true, 16, 14, 0));

    for (int a : {1, 2, 3}) EXPECT_EQ(GoldenMap::GoldenCount(6, a), 6);
    EXPECT_EQ(GoldenMap::GoldenCount(100, 2), 9);

    EXPECT_EQ(GoldenMap::DrawsPerLayer(9, {20, 20, 20, 20}), (std::vector<int>{3, 2, 2, 2}));
    // A small top layer hands its draws down, bottom first.
    EXPECT_EQ(GoldenMap::DrawsPerLayer(12, {5, 6, 1}), (std::vector<int>{5, 6, 1}));
    EXPECT_EQ(GoldenMap::DrawsPerLayer(9, {10, 1, 10}), (std::vector<int>{5, 1, 3}));

    engine::Random::Seed(5);
    for (int round = 0; round < 20; ++round) {
        const std::vector<int> chosen = GoldenMap::ChooseGoldenTiles(12, {5, 6, 1});
        ASSERT_EQ(chosen.size(), 12u);
        EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()).size(), 12u) << "every tile drawn once";
    }
    const std::vector<int> layered = GoldenMap::ChooseGoldenTiles(9, {20, 20, 20, 20});
    EXPECT_EQ(std::count_if(layered.begin(), layered.end(), [](int i) { return i < 20; }), 3);
    EXPECT_EQ(std::count_if(layered.begin(), layered.end(), [](int i) { return i >= 60; }), 2);
}

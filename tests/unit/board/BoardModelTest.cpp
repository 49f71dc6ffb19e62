// Play on the board model: the free rule, pressing, the holder's order, triples, win and loss.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardTestSupport.h"
#include "board/BoardModel.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::Testing;

namespace {

// A single layer of n tiles in a row, none touching.
std::vector<std::pair<float, float>> TileRow(int n, float y = 0) {
    std::vector<std::pair<float, float>> row;
    for (int i = 0; i < n; ++i) row.emplace_back(100.0f * i, y);
    return row;
}

std::vector<int> Pictures(const BoardModel& board, const std::vector<int>& cells) {
    std::vector<int> ids;
    for (int id : cells) ids.push_back(board.Tile(id)->TileID);
    return ids;
}

}  // namespace

TEST(BoardModel, ATileStaysCoveredUntilEveryTileOnItHasLeft) {
    // Cell 0 lies under cells 1 and 2 (layer 1, half a tile either side).
    BoardModel board(BuildLayers({{{0, 0}}, {{-50, 0}, {50, 0}}}), {7, 7, 7});
    EXPECT_TRUE(board.Tile(0)->IsShadowed);
    EXPECT_EQ(board.Tile(0)->CurrentState, TileState::SHADOWNED);
    EXPECT_EQ(board.Cell(0)->CurrentState(), MapCellState::PREVIEW);
    EXPECT_FALSE(board.IsFree(0));
    EXPECT_FALSE(board.Press(0));
    EXPECT_FALSE(board.Tap(0).Moved);

    MoveResult first = board.Tap(1);
    ASSERT_TRUE(first.Moved);
    EXPECT_TRUE(first.ShadowChanges.empty());
    EXPECT_TRUE(board.Tile(0)->IsShadowed);

    MoveResult second = board.Tap(2);
    EXPECT_EQ(second.ShadowChanges, (std::vector<ShadowChange>{{0, false}}));  // free at the tap
    EXPECT_TRUE(board.IsFree(0));
    EXPECT_EQ(board.Tile(2)->CurrentState, TileState::MOVING);
    board.OnMoveCompleted(2);
    EXPECT_EQ(board.Tile(2)->CurrentState, TileState::REMOVE);
}

TEST(BoardModel, OnePressAtATimeAndAReleaseElsewhereReturnsTheTile) {
    BoardModel board(BuildLayers({TileRow(3)}), {1, 1, 1});
    ASSERT_TRUE(board.Press(0));
    EXPECT_FALSE(board.Press(1));  // another tile is held
    board.Release(0);
    EXPECT_EQ(board.Tile(0)->CurrentState, TileState::SELECTED);
    board.ReleaseEnded(0);
    EXPECT_EQ(board.Tile(0)->CurrentState, TileState::NORMAL);
    ASSERT_TRUE(board.Press(1));
    EXPECT_TRUE(board.Tap(1).Moved);
    EXPECT_FALSE(board.IsInteractiveTile());
    EXPECT_FALSE(board.Tap(1).Moved);  // already in the holder
}

TEST(BoardModel, TwinsStayAdjacentAndATripleLeavesAtTheTap) {
    // Pictures by cell: A B A C A
    const int A = 10, B = 20, C = 30;
    BoardModel board(BuildLayers({TileRow(6)}), {A, B, A, C, A, B});
    board.Tap(0);
    board.Tap(1);
    MoveResult second = board.Tap(2);
    EXPECT_EQ(second.HolderIndex, 1);                                    // right after the first A
    EXPECT_EQ(second.HolderSlides, (std::vector<HolderSlide>{{1, 2}}));  // B slides right
    EXPECT_EQ(Pictures(board, board.ListItemOnHolder()), (std::vector<int>{A, A, B}));

    MoveResult c = board.Tap(3);
    EXPECT_EQ(c.HolderIndex, 3);
    EXPECT_TRUE(c.HolderSlides.empty());

    MoveResult third = board.Tap(4);
    EXPECT_EQ(third.HolderIndex, 2);
    EXPECT_EQ(third.CompletedTileID, A);
    EXPECT_EQ(third.CompletedCellIDs, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(board.ListItemOnHolder(), (std::vector<int>{1, 3}));  // B and C, to slide left later
    EXPECT_EQ(board.TileCompletedCount(), 3);
    EXPECT_EQ(board.Cell(4)->CurrentState(), MapCellState::REMOVED);
    EXPECT_EQ(board.Tile(4)->CurrentState, TileState::REMOVE);
    // Matched tiles leave the Undo record; the others stay, newest first.
    EXPECT_EQ(board.ListTileMovedIDs(), (std::vector<int>{3, 1}));
    EXPECT_FALSE(third.Win);
    EXPECT_FALSE(third.GameOver);
}

TEST(BoardModel, TheHolderIsLostWhenFullAfterTheMove) {
    struct Case {
        const char* name;
        std::vector<int> pictures;  // tapped in cell order
        int extraSlots;
        bool lost;
    };
    const Case cases[] = {
        {"seven different pictures", {1, 2, 3, 4, 5, 6, 7}, 0, true},
        {"six different and a twin", {1, 2, 3, 4, 5, 6, 1}, 0, true},
        {"the seventh completes a triple", {1, 1, 2, 3, 4, 5, 1}, 0, false},
        {"eight slots: seven is not lost", {1, 2, 3, 4, 5, 6, 7}, 1, false},
        {"eight slots: eight is lost", {1, 2, 3, 4, 5, 6, 7, 8}, 1, true},
    };
    for (const auto& c : cases) {
        std::vector<int> pictures = c.pictures;
        const int n = static_cast<int>(pictures.size());
        BoardModel board(BuildLayers({TileRow(n), TileRow(n, 300)}), [&] {
            std::vector<int> all = pictures;
            all.insert(all.end(), pictures.begin(), pictures.end());
            return all;
        }());
        for (int i = 0; i < c.extraSlots; ++i) board.AddExtraSlotHolder();
        MoveResult last;
        for (int i = 0; i < n; ++i) {
            last = board.Tap(i);
            if (i < n - 1) {
                EXPECT_FALSE(last.GameOver) << c.name << " tap " << i;
            }
        }
        EXPECT_EQ(last.GameOver, c.lost) << c.name;
    }
}

TEST(BoardModel, TheWinIsDecidedAtTheLastTapBeforeTheTileLands) {
    // Two layers: a triple of A under a triple of B.
    BoardModel board(BuildLayers({TileRow(3), TileRow(3)}), {1, 1, 1, 2, 2, 2});
    EXPECT_FALSE(board.IsFree(0));
    for (int id : {3, 4}) EXPECT_FALSE(board.Tap(id).Win);
    MoveResult b = board.Tap(5);
    EXPECT_EQ(b.CompletedTileID, 2);
    EXPECT_FALSE(b.Win);
    EXPECT_EQ(b.ShadowChanges, (std::vector<ShadowChange>{{2, false}}));
    board.Tap(0);
    board.Tap(1);
    MoveResult last = board.Tap(2);
    EXPECT_TRUE(last.Win);
    EXPECT_FALSE(last.GameOver);
    EXPECT_EQ(board.Tile(2)->CurrentState, TileState::REMOVE);  // matched while still flying
    EXPECT_TRUE(board.ListItemOnHolder().empty());
    EXPECT_TRUE(board.CheckWinGame());
}

namespace {

// Plays by always tapping the free tile whose picture has most twins in the holder.
bool PlayGreedy(BoardModel& board) {
    for (int moves = 0; moves < 1000; ++moves) {
        int best = -1, bestTwins = -1;
        for (int id : board.ListTileAvailable()) {
            if (!board.IsFree(id)) continue;
            const int picture = board.Tile(id)->TileID;
            const int twins = static_cast<int>(
                std::count_if(board.ListItemOnHolder().begin(), board.ListItemOnHolder().end(),
                              [&](int h) { return board.Tile(h)->TileID == picture; }));
            if (twins > bestTwins) best = id, bestTwins = twins;
        }
        if (best < 0) return false;
        MoveResult r = board.Tap(best);
        if (r.Win) return true;
        if (r.GameOver) return false;
    }
    return false;
}

}  // namespace

TEST(BoardModel, ASmallLevelPlayedToAWinAndToALoss) {
    // A pyramid: 6 tiles below, 3 on top, pictures in triples.
    auto build = [] {
        return BuildLayers({{{-100, 0}, {0, 0}, {100, 0}, {-100, 100}, {0, 100}, {100, 100}},
                            {{-50, 50}, {50, 50}, {0, 150}}});
    };
    BoardModel win(build(), {1, 2, 3, 1, 2, 3, 1, 2, 3});
    EXPECT_TRUE(PlayGreedy(win));
    EXPECT_EQ(win.TileCompletedCount(), 9);

    // Seven pictures in pairs, a row of 21: tapping one of each picture fills the holder.
    std::vector<int> pictures;
    for (int p = 0; p < 7; ++p) pictures.insert(pictures.end(), {p, p, p});
    BoardModel lose(BuildLayers({TileRow(21)}), pictures);
    MoveResult r;
    for (int id = 0; id < 21 && !r.GameOver; id += 3) r = lose.Tap(id);
    EXPECT_TRUE(r.GameOver);
    EXPECT_EQ(lose.ListItemOnHolder().size(), 7u);
}

TEST(BoardModel, ATileLeavingThePopAreaIsNotRecordedForUndoAndFreesTheTileUnderIt) {
    BoardModel board(BuildLayers({TileRow(3)}), {4, 5, 6});
    // Two pops put cell 1 on cell 0 in pop slot 0.
    for (int id : {0, 1}) {
        ASSERT_TRUE(board.Tap(id).Moved);
        ASSERT_TRUE(board.PopTile().Popped);
        board.ResetStatus(id);
        board.CheckShadowed(id, false);
    }
    ASSERT_EQ(board.ItemsSamePos()[0], (std::vector<int>{0, 1}));
    EXPECT_FALSE(board.IsFree(0));

    MoveResult r = board.Tap(1);
    ASSERT_TRUE(r.Moved);
    EXPECT_TRUE(r.FromPop);
    EXPECT_EQ(r.ShadowChanges, (std::vector<ShadowChange>{{0, false}}));
    EXPECT_TRUE(board.ListTileMovedIDs().empty());
    EXPECT_TRUE(board.Cover().Below(1).empty());
    EXPECT_TRUE(board.Cover().Above(0).empty());
    EXPECT_EQ(board.ItemsSamePos()[0], std::vector<int>{0});
}

// The exact solver on small boards whose answer is known by hand, the reference player,
// and the replay of a winning line on the board model.
#include <gtest/gtest.h>

#include "board/MapBuilder.h"
#include "levels/BoardSolver.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::MapEditor;

namespace {

// Columns of stacked tiles, each given top first; columns stand 300 units apart, so only
// the top tile of each column is free.
BoardModel Columns(const std::vector<std::vector<int>>& topFirst) {
    size_t height = 0;
    for (const auto& c : topFirst) height = std::max(height, c.size());
    BoardData data;
    std::vector<int> pictures;
    for (size_t level = 0; level < height; ++level) {
        BoardLayer& layer = data.BoardLayers.emplace_back();
        for (size_t k = 0; k < topFirst.size(); ++k) {
            const auto& column = topFirst[k];
            const size_t depth = height - 1 - level;  // 0 at the top layer
            const size_t fromTop = depth - (height - column.size());
            if (depth < height - column.size()) continue;
            layer.CellPositions.emplace_back(300.0f * static_cast<float>(k), 0.0f, 0.0f);
            pictures.push_back(column[fromTop]);
        }
    }
    MapBuilder builder(nullptr);
    return BoardModel(builder.BuildFromBoardData(data), pictures);
}

}  // namespace

TEST(BoardSolver, SevenDistinctPicturesInARowFillTheHolder) {
    // One column: every tap is forced, and the first seven are all different.
    std::vector<int> column;
    for (int round = 0; round < 3; ++round) {
        for (int p = 0; p < 7; ++p) column.push_back(p);
    }
    BoardModel model = Columns({column});
    const SolverBoard board = SolverBoard::FromModel(model);
    const SolveResult r = SolveBoard(board);
    EXPECT_EQ(r.Outcome, SolveOutcome::Loss);
    EXPECT_TRUE(r.Moves.empty());
    EXPECT_FALSE(PlayReference(board, 1));
}

TEST(BoardSolver, AWinThatNeedsTheRightOrderIsFoundAndReplaysOnTheBoard) {
    // Taking the six different pictures of the short column first fills the holder; the
    // long column must go first, one triple at a time, with one tile from the short column.
    BoardModel model = Columns({{1, 2, 3, 4, 5, 6}, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}});
    const SolverBoard board = SolverBoard::FromModel(model);
    const SolveResult r = SolveBoard(board);
    ASSERT_EQ(r.Outcome, SolveOutcome::Win);
    EXPECT_EQ(r.Moves.size(), 21u);
    EXPECT_GT(r.Nodes, 0);
    EXPECT_TRUE(ReplayOnModel(model, r.Moves));

    // The wrong order loses on the board itself.
    BoardModel again = Columns({{1, 2, 3, 4, 5, 6}, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}});
    std::vector<int> shortFirst;
    for (int id = 0; id < again.TilesCount(); ++id) {
        if (again.Cell(id)->WorldPos.x == 0) shortFirst.push_back(id);
    }
    std::reverse(shortFirst.begin(), shortFirst.end());  // top first
    for (int id = 0; id < again.TilesCount(); ++id) {
        if (again.Cell(id)->WorldPos.x != 0) shortFirst.push_back(id);
    }
    EXPECT_FALSE(ReplayOnModel(again, shortFirst));
}

TEST(BoardSolver, ANodeBudgetLeavesAHardDealUndecided) {
    std::vector<int> column;
    for (int round = 0; round < 3; ++round) {
        for (int p = 0; p < 7; ++p) column.push_back(p);
    }
    BoardModel model = Columns({column, {0, 1, 2}});
    EXPECT_EQ(SolveBoard(SolverBoard::FromModel(model), 1).Outcome, SolveOutcome::Undecided);
}

// The exact solver on small boards whose answer is known by hand or by trying every line of
// play on the board model, on large deals, the reference player, the replay of a winning
// line on the board model, and deals written in a file.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "board/MapBuilder.h"
#include "levels/BoardSolver.h"
#include "levels/LevelDeal.h"
#include "levels/LevelShapes.h"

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

// Every line of play on the real board model, nothing pruned: each line is replayed on a
// fresh board, and a position (the tiles left on the board, the holder's pictures in slot
// order) is expanded once.
class EveryLine {
  public:
    EveryLine(const BoardData& data, const std::vector<int>& pictures, int slots)
        : m_data(data), m_pictures(pictures), m_slots(slots) {}

    BoardModel Board(const std::vector<int>& line = {}) const {
        MapBuilder builder(nullptr);
        BoardModel model(builder.BuildFromBoardData(m_data), m_pictures, m_slots);
        for (int id : line) model.Tap(id);
        return model;
    }

    bool Winnable() {
        std::vector<int> line;
        return Wins(line);
    }

  private:
    bool Wins(std::vector<int>& line) {
        const BoardModel model = Board(line);
        if (model.CheckWinGame()) return true;
        if (model.CheckGameOver()) return false;
        std::vector<int> onBoard = model.ListTileAvailable();
        std::sort(onBoard.begin(), onBoard.end());
        std::vector<int> holder;
        for (int id : model.ListItemOnHolder()) holder.push_back(model.Tile(id)->TileID);
        if (!m_seen.emplace(onBoard, holder).second) return false;
        for (int id : onBoard) {
            if (!model.IsFree(id)) continue;
            line.push_back(id);
            if (Wins(line)) return true;
            line.pop_back();
        }
        return false;
    }

    const BoardData& m_data;
    const std::vector<int>& m_pictures;
    int m_slots;
    std::set<std::pair<std::vector<int>, std::vector<int>>> m_seen;
};

// Up to four layers of tiles on a small grid with half-tile steps, so that tiles overlap in
// many ways, in the same layer too; pictures in triples from one to five pictures.
struct RandomBoard {
    BoardData Data;
    std::vector<int> Pictures;
    int Slots = 7;
};
RandomBoard MakeRandomBoard(std::mt19937& rng) {
    RandomBoard b;
    const int triples = 1 + static_cast<int>(rng() % 5);  // 3 to 15 tiles
    const int layers = 1 + static_cast<int>(rng() % 4);
    const int pictures = 1 + static_cast<int>(rng() % std::min(5, triples));
    b.Data.BoardLayers.resize(layers);
    for (int t = 0; t < 3 * triples; ++t) {
        BoardLayer& layer = b.Data.BoardLayers[rng() % layers];
        layer.CellPositions.emplace_back(50.0f * static_cast<float>(rng() % 5),
                                         50.0f * static_cast<float>(rng() % 4), 0.0f);
        b.Pictures.push_back(t / 3 % pictures);
    }
    std::shuffle(b.Pictures.begin(), b.Pictures.end(), rng);
    b.Slots = 3 + static_cast<int>(rng() % 5);  // 3 to 7: small holders make losses common
    return b;
}

// A stack of the generator's pyramid, seven layers, peeled down to `tiles`.
BoardData Pyramid(int tiles) {
    for (float w = 100; w <= 1200; w += 10) {
        auto stack = LevelShapes::Build("pyramid", w, w, 7, 50);
        int n = 0;
        for (const auto& l : stack) n += static_cast<int>(l.size());
        if (n >= tiles && LevelShapes::TrimTo(stack, tiles)) return LevelShapes::ToBoardData(stack);
    }
    return {};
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
    BoardModel model = Columns({column, {7, 7, 7}});
    EXPECT_EQ(SolveBoard(SolverBoard::FromModel(model), 1).Outcome, SolveOutcome::Undecided);
}

TEST(BoardSolver, AStackOfOnePictureNeedsNoOtherTileToComeFree) {
    // One column, every tap forced: four different pictures fill four slots, then a triple
    // of one picture lies stacked, each copy freeing the next. Five and six tiles wait in
    // the holder on the way, and the third copy clears three.
    BoardModel model = Columns({{1, 2, 3, 4, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4}});
    const SolveResult r = SolveModel(model);
    ASSERT_EQ(r.Outcome, SolveOutcome::Win);
    EXPECT_EQ(r.Moves.size(), 15u);
}

TEST(BoardSolver, AgreesWithEveryLineOfPlayOnSmallRandomBoards) {
    std::mt19937 rng(20261224);
    std::map<SolveOutcome, int> seen;
    for (int i = 0; i < 3000; ++i) {
        const RandomBoard b = MakeRandomBoard(rng);
        EveryLine reference(b.Data, b.Pictures, b.Slots);
        const bool winnable = reference.Winnable();
        BoardModel model = reference.Board();
        const SolveResult r = SolveModel(model);  // a win has replayed on `model`
        ++seen[r.Outcome];
        ASSERT_EQ(r.Outcome, winnable ? SolveOutcome::Win : SolveOutcome::Loss)
            << "board " << i << ": " << model.TilesCount() << " tiles, " << b.Slots << " slots, pictures "
            << ::testing::PrintToString(b.Pictures) << ", level " << engine::WriteRecord(b.Data);
    }
    // Both verdicts are well represented.
    EXPECT_GT(seen[SolveOutcome::Win], 1000);
    EXPECT_GT(seen[SolveOutcome::Loss], 300);
}

TEST(BoardSolver, Decides300TileDealsAndReplaysTheirWins) {
    const BoardData pyramid = Pyramid(300);
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        auto deal = LevelDeal::DealBoard(pyramid, 14, seed);
        ASSERT_TRUE(deal) << deal.Error();
        BoardModel& model = deal.Value().Model;
        ASSERT_EQ(model.TilesCount(), 300);
        const SolveResult r = SolveModel(model);
        EXPECT_NE(OutcomeName(r.Outcome), "undecided") << "seed " << seed;
        EXPECT_FALSE(r.ReplayFailed) << "seed " << seed;
        if (r.Outcome == SolveOutcome::Win) {
            EXPECT_TRUE(model.CheckWinGame()) << "seed " << seed;
        }
    }
}

TEST(BoardSolver, APictureOffTheTriplesIsLostAtOnce) {
    BoardModel model = Columns({{0, 0, 1}, {1, 1, 0, 0}});
    const SolveResult r = SolveBoard(SolverBoard::FromModel(model));
    EXPECT_EQ(r.Outcome, SolveOutcome::Loss);
    EXPECT_EQ(r.Nodes, 0);
}

namespace {
constexpr const char* TWO_LAYER_DEAL = R"({"BoardLayers": [
  {"LayerPosition": {"x": 0, "y": 0, "z": 0},
   "CellPositions": [{"x": 0, "y": 0, "z": 0}, {"x": 300, "y": 0, "z": 0}, {"x": 600, "y": 0, "z": 0}]},
  {"LayerPosition": {"x": 0, "y": 0, "z": 1},
   "CellPositions": [{"x": 0, "y": 0, "z": 0}, {"x": 300, "y": 0, "z": 0}, {"x": 600, "y": 0, "z": 0}]}],
 "TileIDs": [7, 7, 7, 2, 2, 2]})";
}

TEST(LevelDeal, ReadsADealAndSolvesTheBoardItDescribes) {
    auto model = LevelDeal::ReadDeal(TWO_LAYER_DEAL, "deal.json");
    ASSERT_TRUE(model) << model.Error();
    ASSERT_EQ(model.Value().TilesCount(), 6);
    EXPECT_EQ(model.Value().Tile(0)->TileID, 7);  // layer 0 first, in file order
    EXPECT_EQ(model.Value().Tile(3)->TileID, 2);
    EXPECT_FALSE(model.Value().IsFree(0));  // covered by cell 3
    const SolveResult r = SolveModel(model.Value());
    EXPECT_EQ(r.Outcome, SolveOutcome::Win);
    EXPECT_TRUE(model.Value().CheckWinGame());
}

TEST(LevelDeal, ABadDealIsRefusedWithAMessageThatSaysWhy) {
    const std::string layer = R"({"LayerPosition": {"x": 0, "y": 0, "z": 0},
        "CellPositions": [{"x": 0, "y": 0, "z": 0}, {"x": 300, "y": 0, "z": 0}, {"x": 600, "y": 0, "z": 0}]})";
    const struct {
        std::string Text;
        std::string Says;
    } cases[] = {
        {"{\"BoardLayers\": [", "deal.json"},
        {"{\"BoardLayers\": [" + layer + "]}", "0 TileIDs for 3 tiles"},
        {"{\"BoardLayers\": [" + layer + "], \"TileIDs\": [1, 1]}", "2 TileIDs for 3 tiles"},
        {"{\"BoardLayers\": [" + layer + "], \"TileIDs\": [1, 1, 2]}", "picture 1 is on 2 tiles"},
        {"{\"BoardLayers\": [" + layer + "], \"TileIDs\": \"1 1 1\"}", "TileIDs"},
        {"{\"TileIDs\": []}", "deal.json"},
    };
    for (const auto& c : cases) {
        auto model = LevelDeal::ReadDeal(c.Text, "deal.json");
        ASSERT_FALSE(model) << c.Text;
        EXPECT_NE(model.Error().find(c.Says), std::string::npos) << c.Text << " gave: " << model.Error();
        EXPECT_EQ(model.Error().rfind("deal.json", 0), 0u) << model.Error();
    }
}

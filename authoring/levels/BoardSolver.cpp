// Exhaustive search over (cells gone, holder contents) and the greedy reference player.
// The holder's contents follow from the cells gone: each picture holds (taken mod 3) tiles,
// so a position is keyed by its set of cells gone alone.
#include "levels/BoardSolver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <random>
#include <unordered_set>

namespace Brivane::Tessly::MapEditor {

namespace {

using Key = std::array<std::uint64_t, SolverBoard::MAX_TILES / 64>;

struct KeyHash {
    size_t operator()(const Key& k) const {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::uint64_t w : k) {
            h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            h *= 0xBF58476D1CE4E5B9ull;
        }
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

// The mutable side of a position, shared by the search and the reference player.
struct Position {
    const SolverBoard& Board;
    std::vector<int> LiveTop;    // cells still on top of each cell
    std::vector<char> Gone;      // the cell's tile has left the board
    std::vector<int> Holding;    // holder tiles of each picture (0..2)
    std::vector<int> Remaining;  // tiles of each picture still on the board
    int Holder = 0;
    int Left = 0;
    Key Bits{};

    explicit Position(const SolverBoard& b)
        : Board(b),
          LiveTop(b.TopCount),
          Gone(b.TilesCount, 0),
          Holding(b.PictureCount, 0),
          Remaining(b.PictureCount, 0),
          Left(b.TilesCount) {
        for (int p : b.Picture) ++Remaining[p];
    }
    bool IsFree(int c) const { return !Gone[c] && LiveTop[c] == 0; }
    bool Completes(int c) const { return Holding[Board.Picture[c]] == 2; }
    // The move keeps the holder from filling up.
    bool IsLegal(int c) const { return Completes(c) || Holder + 1 < Board.HolderSlots; }
    void Take(int c) {
        const int p = Board.Picture[c];
        Gone[c] = 1;
        Bits[c / 64] ^= 1ull << (c % 64);
        --Left;
        --Remaining[p];
        for (int b : Board.Below[c]) --LiveTop[b];
        if (Holding[p] == 2) {
            Holding[p] = 0;
            Holder -= 2;
        } else {
            ++Holding[p];
            ++Holder;
        }
    }
    void Untake(int c) {
        const int p = Board.Picture[c];
        Gone[c] = 0;
        Bits[c / 64] ^= 1ull << (c % 64);
        ++Left;
        ++Remaining[p];
        for (int b : Board.Below[c]) ++LiveTop[b];
        if (Holding[p] == 0) {
            Holding[p] = 2;
            Holder += 2;
        } else {
            --Holding[p];
            --Holder;
        }
    }
    // Cells that this one alone still covers.
    int Frees(int c) const {
        int n = 0;
        for (int b : Board.Below[c]) n += LiveTop[b] == 1 ? 1 : 0;
        return n;
    }
};

class Search {
  public:
    Search(const SolverBoard& board, long long budget) : m_pos(board), m_budget(budget) {
        m_freeOfPicture.resize(board.PictureCount);
    }

    SolveOutcome Run() {
        if (Dfs()) return SolveOutcome::Win;
        return m_outOfBudget ? SolveOutcome::Undecided : SolveOutcome::Loss;
    }
    std::vector<int> Path() const { return m_path; }
    long long Nodes() const { return m_nodes; }
    long long Dead() const { return static_cast<long long>(m_dead.size()); }

  private:
    struct Move {
        int Cell;
        int Score;
    };

    // Before the next triple can go, some picture must gain its missing tiles, and every one
    // of them but the last lands in the holder; a picture short of free copies needs at least
    // one other tile taken first. When even the cheapest picture overflows, the position is lost.
    bool Hopeless() {
        std::fill(m_freeOfPicture.begin(), m_freeOfPicture.end(), 0);
        for (int c = 0; c < m_pos.Board.TilesCount; ++c) {
            if (m_pos.IsFree(c)) ++m_freeOfPicture[m_pos.Board.Picture[c]];
        }
        int cheapest = 1 << 20;
        for (int p = 0; p < m_pos.Board.PictureCount; ++p) {
            if (m_pos.Remaining[p] == 0) continue;
            const int missing = 3 - m_pos.Holding[p];
            const int need = (missing - 1) + (m_freeOfPicture[p] < missing ? 1 : 0);
            cheapest = std::min(cheapest, need);
        }
        return m_pos.Holder + cheapest > m_pos.Board.HolderSlots - 1;
    }

    bool Dfs() {
        if (m_pos.Left == 0) return true;
        if (++m_nodes > m_budget) {
            m_outOfBudget = true;
            return false;
        }
        if (Hopeless()) return false;
        std::vector<Move> moves;
        for (int c = 0; c < m_pos.Board.TilesCount; ++c) {
            if (!m_pos.IsFree(c) || !m_pos.IsLegal(c)) continue;
            const int held = m_pos.Holding[m_pos.Board.Picture[c]];
            const int score = (held == 2 ? 10000 : held == 1 ? 1000 : 0) + 10 * m_pos.Frees(c);
            moves.push_back({c, score});
        }
        std::stable_sort(moves.begin(), moves.end(),
                         [](const Move& a, const Move& b) { return a.Score > b.Score; });
        for (const Move& m : moves) {
            m_pos.Take(m.Cell);
            if (m_dead.count(m_pos.Bits) == 0) {
                m_path.push_back(m.Cell);
                if (Dfs()) return true;
                m_path.pop_back();
                if (m_outOfBudget) {
                    m_pos.Untake(m.Cell);
                    return false;
                }
                m_dead.insert(m_pos.Bits);
            }
            m_pos.Untake(m.Cell);
        }
        return false;
    }

    Position m_pos;
    long long m_budget;
    long long m_nodes = 0;
    bool m_outOfBudget = false;
    std::vector<int> m_path;
    std::vector<int> m_freeOfPicture;
    std::unordered_set<Key, KeyHash> m_dead;
};

}  // namespace

SolverBoard SolverBoard::FromModel(const BoardModel& model) {
    SolverBoard board;
    board.TilesCount = model.TilesCount();
    board.HolderSlots = model.HolderSlotCount();
    board.Picture.assign(board.TilesCount, 0);
    board.TopCount.assign(board.TilesCount, 0);
    board.Below.assign(board.TilesCount, {});
    std::map<int, int> dense;
    for (int id = 0; id < board.TilesCount; ++id) {
        const BoardTile* tile = model.Tile(id);
        const MapCell* cell = model.Cell(id);
        if (!tile || !cell) continue;
        auto [it, added] = dense.emplace(tile->TileID, static_cast<int>(dense.size()));
        board.Picture[id] = it->second;
        board.TopCount[id] = static_cast<int>(cell->ListCellTop.size());
        for (const MapCell* below : cell->ListCellBelow) board.Below[id].push_back(below->ID);
    }
    board.PictureCount = static_cast<int>(dense.size());
    return board;
}

std::string OutcomeName(SolveOutcome outcome) {
    switch (outcome) {
        case SolveOutcome::Win:
            return "win";
        case SolveOutcome::Loss:
            return "loss";
        case SolveOutcome::Undecided:
            return "undecided";
    }
    return "undecided";
}

SolveResult SolveBoard(const SolverBoard& board, long long nodeBudget) {
    SolveResult result;
    const auto start = std::chrono::steady_clock::now();
    if (board.TilesCount > SolverBoard::MAX_TILES || board.TilesCount % 3 != 0) {
        result.Outcome = board.TilesCount % 3 != 0 ? SolveOutcome::Loss : SolveOutcome::Undecided;
        return result;
    }
    Search search(board, nodeBudget);
    result.Outcome = search.Run();
    if (result.Outcome == SolveOutcome::Win) result.Moves = search.Path();
    result.Nodes = search.Nodes();
    result.DeadStates = search.Dead();
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

bool PlayReference(const SolverBoard& board, std::uint64_t seed) {
    if (board.TilesCount > SolverBoard::MAX_TILES) return false;
    Position pos(board);
    std::mt19937_64 rng(seed);
    std::vector<int> freeOfPicture(board.PictureCount);
    while (pos.Left > 0) {
        std::fill(freeOfPicture.begin(), freeOfPicture.end(), 0);
        for (int c = 0; c < board.TilesCount; ++c) {
            if (pos.IsFree(c)) ++freeOfPicture[board.Picture[c]];
        }
        int best = -1;
        std::uint64_t bestScore = 0;
        for (int c = 0; c < board.TilesCount; ++c) {
            if (!pos.IsFree(c)) continue;
            const int p = board.Picture[c];
            const std::uint64_t score = (static_cast<std::uint64_t>(pos.Holding[p]) * 8 +
                                         static_cast<std::uint64_t>(std::min(freeOfPicture[p], 3)))
                                            << 32 |
                                        (rng() >> 32);
            if (best < 0 || score > bestScore) best = c, bestScore = score;
        }
        if (best < 0 || !pos.IsLegal(best)) return false;
        pos.Take(best);
    }
    return true;
}

bool ReplayOnModel(BoardModel& model, const std::vector<int>& moves) {
    for (size_t i = 0; i < moves.size(); ++i) {
        MoveResult r = model.Tap(moves[i]);
        if (!r.Moved) return false;
        if (r.Win) return i + 1 == moves.size();
        if (r.GameOver) return false;
    }
    return false;
}

}  // namespace Brivane::Tessly::MapEditor

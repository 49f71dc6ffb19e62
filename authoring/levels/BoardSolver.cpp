// Exhaustive search over the sets of cells gone, and the greedy reference player.
// The holder's contents follow from the cells gone: each picture holds (taken mod 3) tiles,
// so a position is keyed by its set of cells gone alone.
#include "levels/BoardSolver.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <random>

namespace Brivane::Tessly::MapEditor {

namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The mutable side of a position, shared by the search and the reference player. Keeps the
// free cells, the cells gone as bits and a hash of them up to date move by move.
struct Position {
    const SolverBoard& Board;
    CoverGraph Cover;            // covers still in place
    std::vector<char> Gone;      // the cell's tile has left the board
    std::vector<int> Holding;    // holder tiles of each picture (0..2)
    std::vector<int> Remaining;  // tiles of each picture still on the board
    std::vector<int> FreeOfPicture;
    std::vector<int> Free;    // the free cells, in no particular order
    std::vector<int> FreeAt;  // each cell's index in Free, or -1
    std::vector<std::uint64_t> Bits;
    std::vector<std::uint64_t> CellHash;
    std::uint64_t Hash = 0;
    int Holder = 0;
    int Left = 0;

    explicit Position(const SolverBoard& b)
        : Board(b),
          Cover(b.Cover),
          Gone(b.TilesCount, 0),
          Holding(b.PictureCount, 0),
          Remaining(b.PictureCount, 0),
          FreeOfPicture(b.PictureCount, 0),
          FreeAt(b.TilesCount, -1),
          Bits((b.TilesCount + 63) / 64, 0),
          CellHash(b.TilesCount),
          Left(b.TilesCount) {
        std::uint64_t seed = 0x5EED;
        for (auto& h : CellHash) h = SplitMix(seed);
        for (int p : b.Picture) ++Remaining[p];
        for (int c = 0; c < b.TilesCount; ++c) {
            if (Cover.IsFree(c)) AddFree(c);
        }
    }
    bool IsFree(int c) const { return FreeAt[c] >= 0; }
    bool Completes(int c) const { return Holding[Board.Picture[c]] == 2; }
    // The move keeps the holder from filling up.
    bool IsLegal(int c) const { return Completes(c) || Holder + 1 < Board.HolderSlots; }

    void AddFree(int c) {
        FreeAt[c] = static_cast<int>(Free.size());
        Free.push_back(c);
        ++FreeOfPicture[Board.Picture[c]];
    }
    void RemoveFree(int c) {
        const int at = FreeAt[c];
        Free[at] = Free.back();
        FreeAt[Free[at]] = at;
        Free.pop_back();
        FreeAt[c] = -1;
        --FreeOfPicture[Board.Picture[c]];
    }
    void Take(int c) {
        const int p = Board.Picture[c];
        RemoveFree(c);
        Gone[c] = 1;
        Bits[c / 64] ^= 1ull << (c % 64);
        Hash ^= CellHash[c];
        --Left;
        --Remaining[p];
        Cover.Leave(c, [this](int b) { AddFree(b); });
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
        Cover.Return(c, [this](int b) { RemoveFree(b); });
        Gone[c] = 0;
        Bits[c / 64] ^= 1ull << (c % 64);
        Hash ^= CellHash[c];
        ++Left;
        ++Remaining[p];
        AddFree(c);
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
        for (int b : Cover.Below(c)) n += Cover.Covers(b) == 1 ? 1 : 0;
        return n;
    }
};

// The lost positions met so far, keyed by their whole set of cells gone (the hash only
// picks the slot; keys are compared in full, so two positions are never confused).
class DeadSet {
  public:
    explicit DeadSet(int words) : m_words(static_cast<size_t>(words)) { Rehash(1024); }

    bool Contains(const std::vector<std::uint64_t>& key, std::uint64_t hash) const {
        for (size_t s = hash & m_mask;; s = (s + 1) & m_mask) {
            const std::uint32_t entry = m_slots[s];
            if (entry == 0) return false;
            if (m_slotHash[s] == hash && Same(entry - 1, key)) return true;
        }
    }
    void Insert(const std::vector<std::uint64_t>& key, std::uint64_t hash) {
        if (2 * (m_count + 1) > m_slots.size()) Rehash(2 * m_slots.size());
        m_keys.insert(m_keys.end(), key.begin(), key.end());
        Place(static_cast<std::uint32_t>(m_count + 1), hash);
        m_hashes.push_back(hash);
        ++m_count;
    }
    size_t Size() const { return m_count; }

  private:
    bool Same(std::uint32_t index, const std::vector<std::uint64_t>& key) const {
        return std::equal(key.begin(), key.end(), m_keys.begin() + static_cast<long>(index * m_words));
    }
    void Place(std::uint32_t entry, std::uint64_t hash) {
        size_t s = hash & m_mask;
        while (m_slots[s] != 0) s = (s + 1) & m_mask;
        m_slots[s] = entry;
        m_slotHash[s] = hash;
    }
    void Rehash(size_t slots) {
        m_slots.assign(slots, 0);
        m_slotHash.assign(slots, 0);
        m_mask = slots - 1;
        for (size_t i = 0; i < m_count; ++i) Place(static_cast<std::uint32_t>(i + 1), m_hashes[i]);
    }

    size_t m_words;
    size_t m_count = 0;
    size_t m_mask = 0;
    std::vector<std::uint64_t> m_keys;    // m_words a position, in insertion order
    std::vector<std::uint64_t> m_hashes;  // by insertion order
    std::vector<std::uint32_t> m_slots;   // 1 + insertion index, 0 for an empty slot
    std::vector<std::uint64_t> m_slotHash;
};

class Search {
  public:
    Search(const SolverBoard& board, long long budget)
        : m_pos(board),
          m_budget(budget),
          m_dead(static_cast<int>(m_pos.Bits.size())),
          m_moves(board.TilesCount + 1),
          m_lift(board.TilesCount, 0),
          m_twinClass(board.TilesCount, 0) {
        // Cells lying on exactly the same cells share a class (every bottom cell shares one).
        std::map<std::vector<int>, int> classes;
        for (int c = 0; c < board.TilesCount; ++c) {
            std::vector<int> below = board.Cover.Below(c);
            std::sort(below.begin(), below.end());
            m_twinClass[c] =
                classes.emplace(std::move(below), static_cast<int>(classes.size())).first->second;
        }
    }

    // Searches in rounds of growing size, each with its own order among moves of like
    // promise, so that one early wrong turn does not hold the whole budget. The lost
    // positions learnt in one round stay lost in the next; a round that ends without
    // running out of nodes has searched everything.
    SolveOutcome Run() {
        long long round = FIRST_ROUND_NODES;
        for (std::uint64_t r = 0;; ++r) {
            m_roundSeed = r;
            m_roundLimit = std::min(m_budget, m_nodes + round);
            m_outOfBudget = false;
            if (Dfs(0)) return SolveOutcome::Win;
            if (!m_outOfBudget) return SolveOutcome::Loss;
            if (m_nodes >= m_budget) return SolveOutcome::Undecided;
            round *= 2;
        }
    }
    std::vector<int> Path() const { return m_path; }
    long long Nodes() const { return m_nodes; }
    long long Dead() const { return static_cast<long long>(m_dead.Size()); }

  private:
    struct Move {
        int Cell;
        long long Score;
    };

    // Some picture's triple must be the next to leave the holder, and until it leaves every
    // move adds one tile, each move leaving a free slot. For picture p that takes its
    // missing tiles but the last, and also at least one tile of another picture when fewer
    // than `missing` copies of p can be reached by taking copies of p alone. When no
    // picture fits in the slots, the position is lost.
    bool Hopeless() {
        const int room = m_pos.Board.HolderSlots - 1 - m_pos.Holder;
        for (int p = 0; p < m_pos.Board.PictureCount; ++p) {
            if (m_pos.Remaining[p] == 0) continue;
            const int missing = 3 - m_pos.Holding[p];
            const int before = missing - 1;  // tiles of p that wait in the holder
            if (before > room) continue;
            if (before + 1 <= room || m_pos.FreeOfPicture[p] >= missing || ReachableAlone(p, missing)) {
                return false;
            }
        }
        return true;
    }

    // At least `want` copies of picture p can be taken one after another without taking any
    // tile of another picture.
    bool ReachableAlone(int p, int want) {
        const SolverBoard& board = m_pos.Board;
        m_stack.clear();
        for (int c : m_pos.Free) {
            if (board.Picture[c] == p) m_stack.push_back(c);
        }
        int reached = static_cast<int>(m_stack.size());
        m_touched.clear();
        while (!m_stack.empty() && reached < want) {
            const int c = m_stack.back();
            m_stack.pop_back();
            for (int b : m_pos.Cover.Below(c)) {
                if (board.Picture[b] != p) continue;
                if (m_lift[b]++ == 0) m_touched.push_back(b);
                if (m_lift[b] == m_pos.Cover.Covers(b)) {
                    ++reached;
                    m_stack.push_back(b);
                }
            }
        }
        for (int b : m_touched) m_lift[b] = 0;
        return reached >= want;
    }

    long long Score(int c) const {
        const int p = m_pos.Board.Picture[c];
        std::uint64_t mix = m_roundSeed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(c);
        const long long jitter = m_roundSeed == 0 ? 0 : static_cast<long long>(SplitMix(mix) % JITTER);
        const int held = m_pos.Holding[p];
        const int frees = m_pos.Frees(c);
        if (held == 2) return 1'000'000 + frees;
        if (held == 1) return 100'000 + (m_pos.FreeOfPicture[p] >= 2 ? 50'000 : 0) + 100 * frees + jitter;
        return 10'000 * std::min(m_pos.FreeOfPicture[p], 3) + 100 * frees + jitter;
    }

    bool Dfs(int depth) {
        if (m_pos.Left == 0) return true;
        if (++m_nodes > m_roundLimit) {
            m_outOfBudget = true;
            return false;
        }
        if (Hopeless()) return false;
        std::vector<Move>& moves = m_moves[depth];
        moves.clear();
        for (int c : m_pos.Free) {
            if (!m_pos.IsLegal(c)) continue;
            // Two free tiles of one picture lying on the same cells are interchangeable: the
            // positions after either are mirror images, won or lost alike. Try one of them.
            bool twin = false;
            for (const Move& m : moves) {
                if (m_pos.Board.Picture[m.Cell] == m_pos.Board.Picture[c] &&
                    m_twinClass[m.Cell] == m_twinClass[c]) {
                    twin = true;
                    break;
                }
            }
            if (!twin) moves.push_back({c, Score(c)});
        }
        std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
            return a.Score != b.Score ? a.Score > b.Score : a.Cell < b.Cell;
        });
        for (size_t i = 0; i < moves.size(); ++i) {
            const int cell = moves[i].Cell;
            m_pos.Take(cell);
            if (!m_dead.Contains(m_pos.Bits, m_pos.Hash)) {
                m_path.push_back(cell);
                if (Dfs(depth + 1)) return true;
                m_path.pop_back();
                if (m_outOfBudget) {
                    m_pos.Untake(cell);
                    return false;
                }
                m_dead.Insert(m_pos.Bits, m_pos.Hash);
            }
            m_pos.Untake(cell);
        }
        return false;
    }

    static constexpr long long FIRST_ROUND_NODES = 2000;
    // Spread among moves of one kind; smaller than the steps between kinds, so a completing
    // move still comes first and a new picture with three free copies before one with two.
    static constexpr std::uint64_t JITTER = 5000;

    Position m_pos;
    long long m_budget;
    long long m_roundLimit = 0;
    std::uint64_t m_roundSeed = 0;
    long long m_nodes = 0;
    bool m_outOfBudget = false;
    DeadSet m_dead;
    std::vector<int> m_path;
    std::vector<std::vector<Move>> m_moves;  // by depth
    std::vector<int> m_lift;                 // scratch of ReachableAlone, zero between calls
    std::vector<int> m_touched;
    std::vector<int> m_stack;
    std::vector<int> m_twinClass;
};

}  // namespace

SolverBoard SolverBoard::FromModel(const BoardModel& model) {
    SolverBoard board;
    board.TilesCount = model.TilesCount();
    board.HolderSlots = model.HolderSlotCount();
    board.Picture.assign(board.TilesCount, 0);
    board.Cover = CoverGraph(model.Layers());
    std::map<int, int> dense;
    for (int id = 0; id < board.TilesCount; ++id) {
        const BoardTile* tile = model.Tile(id);
        if (!tile) continue;
        auto [it, added] = dense.emplace(tile->TileID, static_cast<int>(dense.size()));
        board.Picture[id] = it->second;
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
    // Triples leave the holder whole: a picture whose copies are not a multiple of 3 can
    // never be cleared.
    std::vector<int> copies(board.PictureCount, 0);
    for (int p : board.Picture) ++copies[p];
    for (int n : copies) {
        if (n % 3 != 0) {
            result.Outcome = SolveOutcome::Loss;
            return result;
        }
    }
    Search search(board, nodeBudget);
    result.Outcome = search.Run();
    if (result.Outcome == SolveOutcome::Win) result.Moves = search.Path();
    result.Nodes = search.Nodes();
    result.DeadStates = search.Dead();
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

SolveResult SolveModel(BoardModel& model, long long nodeBudget) {
    SolveResult result = SolveBoard(SolverBoard::FromModel(model), nodeBudget);
    if (result.Outcome == SolveOutcome::Win && !ReplayOnModel(model, result.Moves)) {
        result.Outcome = SolveOutcome::Undecided;
        result.ReplayFailed = true;
    }
    return result;
}

bool PlayReference(const SolverBoard& board, std::uint64_t seed) {
    Position pos(board);
    std::mt19937_64 rng(seed);
    while (pos.Left > 0) {
        int best = -1;
        std::uint64_t bestScore = 0;
        for (int c = 0; c < board.TilesCount; ++c) {
            if (!pos.IsFree(c)) continue;
            const int p = board.Picture[c];
            const std::uint64_t score = (static_cast<std::uint64_t>(pos.Holding[p]) * 8 +
                                         static_cast<std::uint64_t>(std::min(pos.FreeOfPicture[p], 3)))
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

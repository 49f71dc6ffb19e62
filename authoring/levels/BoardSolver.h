// The exact solver and the reference player for one dealt board, without boosters.
// Both work on the board model's cover graph (which cells lie on which) and each cell's
// picture; the free rule is the game's own, counted by the same CoverGraph: a tile can be
// taken when every cell on top of it has left the board. A winning line found here replays
// on the BoardModel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "board/CoverGraph.h"

namespace Brivane::Tessly::MapEditor {

// A fresh deal in search form. Pictures are renumbered 0..PictureCount-1.
struct SolverBoard {
    int TilesCount = 0;
    int PictureCount = 0;
    int HolderSlots = GameConstant::START_ITEM_HOLDER;
    std::vector<int> Picture;  // by cell ID
    CoverGraph Cover;          // the board's covers as dealt, every tile there

    // The board as dealt: every tile in its place, the holder empty.
    static SolverBoard FromModel(const BoardModel& model);
};

enum class SolveOutcome { Win, Loss, Undecided };
std::string OutcomeName(SolveOutcome outcome);

struct SolveResult {
    SolveOutcome Outcome = SolveOutcome::Undecided;
    std::vector<int> Moves;    // cell IDs in tapping order (a win only)
    long long Nodes = 0;       // positions expanded
    long long DeadStates = 0;  // positions proved lost and remembered
    double Seconds = 0;
    bool ReplayFailed = false;  // a winning line that the board model refused (then Undecided)
};

// Depth-first search over the sets of cells gone, with memoised lost positions, moves
// ordered by promise, and only prunes that can never drop a win: a lower bound on the
// holder tiles the next triple needs, and one move of any set of interchangeable tiles.
// Gives Undecided when `nodeBudget` positions have been expanded without an answer.
inline constexpr long long DEFAULT_NODE_BUDGET = 400000;
SolveResult SolveBoard(const SolverBoard& board, long long nodeBudget = DEFAULT_NODE_BUDGET);

// Solves the board of `model` and replays a win on the model itself before reporting it
// (the model is left played out). A line the model refuses is reported Undecided with
// ReplayFailed set, never as a win.
SolveResult SolveModel(BoardModel& model, long long nodeBudget = DEFAULT_NODE_BUDGET);

// A casual player: completes a triple when it can, else adds to a picture already in the
// holder, else takes the picture with the most free copies; ties fall to a seeded draw.
// True when it clears the board.
bool PlayReference(const SolverBoard& board, std::uint64_t seed);

// Taps the moves on the model with the game's rules; true when they win it.
bool ReplayOnModel(BoardModel& model, const std::vector<int>& moves);

}  // namespace Brivane::Tessly::MapEditor

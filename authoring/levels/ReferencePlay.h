// The game's reference player on the board model: the tile choice of the game's autoplay
// (board/ReferencePlayer.h), the boosters the player has at the level (one of each kind
// unlocked there, four at most, reached for when the next tap is not safe or nothing is
// free) and one continue after a full holder, each booster and the continue done by the
// board's own operations. What it wins is what the autoplay wins on the same deal.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "framework/TextLoader.h"
#include "profile/BoosterType.h"

namespace Brivane::Tessly::MapEditor {

struct ReferenceKit {
    std::vector<BoosterType> Boosters;  // the kinds the player may use, in the order it tries them
    int MaxBoosters = 4;
    int Continues = 1;
};

// The player levels from which each booster is unlocked.
struct BoosterUnlocks {
    int Undo = 3, ExtraSlot = 6, Shuffle = 9, AutoSelect = 12, Pop = 15;
    // Read from the remote settings shipped in `loader`'s assets ("RemoteConfigData"); the
    // code's defaults when there are none.
    static BoosterUnlocks FromSettings(const TextLoader& loader);
    // The kit at `level`: the unlocked kinds in the autoplay's order (Undo, Pop, ExtraSlot,
    // Shuffle, AutoSelect).
    ReferenceKit KitAt(int level) const;
};

// Plays the dealt `model` out (it is left played); true when the board is cleared.
bool PlayReferenceOnModel(BoardModel& model, const ReferenceKit& kit, std::uint64_t seed);

}  // namespace Brivane::Tessly::MapEditor

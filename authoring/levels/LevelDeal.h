// Dealing a level exactly as the game does: the shared random generator seeded, then the
// board's own set-up (level row, graph, picture pool, triples, random placement).
#pragma once
#include <cstdint>
#include <vector>

#include "board/BoardSetup.h"
#include "framework/TextLoader.h"

namespace Brivane::Tessly::MapEditor {

struct LevelDeal {
    // A new player collects twelve pictures; a level that asks for more assumes the
    // collection has grown to that many.
    static constexpr int STARTING_COLLECTION = 12;
    static std::vector<int> Collection(int pictures);

    // Seeds the shared generator with `seed` and sets the level up with the player's
    // collection. Safe to call from several threads (the shared generator is taken in turn).
    static engine::ParseResult<BoardSetupResult> Deal(const TextLoader& loader, int levelIndex, int version,
                                                      std::uint64_t seed);
};

}  // namespace Brivane::Tessly::MapEditor

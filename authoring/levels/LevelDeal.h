// Dealing a level exactly as the game does: the shared random generator seeded, then the
// board's own set-up (level row, graph, picture pool, triples, random placement).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "board/BoardSetup.h"
#include "board/LevelFileData.h"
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
    // The same for a level file in hand: dealt as an ordinary level with `pictures` pictures.
    static engine::ParseResult<BoardSetupResult> DealBoard(const BoardData& data, int pictures,
                                                           std::uint64_t seed);

    // A deal written down: a level file (new format) with one more key, "TileIDs", the
    // picture of every tile in cell order (layer 0's tiles in file order, then layer 1's,
    // ...). Gives the board as dealt, or a message naming `what` and what is wrong.
    static engine::ParseResult<BoardModel> ReadDeal(std::string_view text, std::string_view what);
};

// The key a deal adds to its level file.
struct DealPictures {
    std::vector<int> TileIDs;
    ENGINE_RECORD(DealPictures, TileIDs)
};

}  // namespace Brivane::Tessly::MapEditor

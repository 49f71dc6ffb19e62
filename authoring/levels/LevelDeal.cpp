// Seeded deals through the board's set-up.
#include "levels/LevelDeal.h"

#include <algorithm>
#include <mutex>

#include "board/LevelList.h"
#include "engine/core/Random.h"

namespace Brivane::Tessly::MapEditor {

std::vector<int> LevelDeal::Collection(int pictures) {
    std::vector<int> ids(std::max(pictures, STARTING_COLLECTION));
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
    return ids;
}

engine::ParseResult<BoardSetupResult> LevelDeal::Deal(const TextLoader& loader, int levelIndex, int version,
                                                      std::uint64_t seed) {
    BoardContext context;
    context.Level = levelIndex;
    context.VersionLevelData = version;
    int pictures = STARTING_COLLECTION;
    if (auto rows = LevelList::Load(loader, version)) {
        if (auto row = LevelList::Find(rows.Value(), levelIndex)) pictures = row->Difficulty;
    }
    context.ListTileID = Collection(pictures);
    static std::mutex sharedGenerator;
    std::lock_guard lock(sharedGenerator);
    engine::Random::Seed(seed);
    return BoardSetup::InitMap(loader, context);
}

}  // namespace Brivane::Tessly::MapEditor

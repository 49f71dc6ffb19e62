// The picture pool, the triple counts and the random draws of a level's set-up.
#include "board/TileDealer.h"

#include <string>

#include "board/TesslyConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Brivane::Tessly {

// Chooses a level's pictures and deals them out at random. PicturePool cuts the collection to a
// pool, ConfigListTileID turns a pool into a flat list of ids in triples, and GetRandomTileID
// takes one entry out of such a list per call. Nothing is kept between calls: the caller's list is
// the only state, and it shrinks with each draw.
std::vector<int> TileDealer::PicturePool(const std::vector<int>& listTileID, int levelIndex, bool isDebugMode,
                                         int debugVersionData) {
    std::vector<int> pool = listTileID;
    if (levelIndex <= FIRST_LEVELS_LAST_INDEX) {
        size_t k = FIRST_LEVELS_POOL;
        if (isDebugMode) {
            const int n = static_cast<int>(TesslyConfig::ClampTiles.size());
            // debugVersionData counts from 1, so 2 reads ClampTiles[1]; a value outside the table
            // falls back to the first entry.
            k = (debugVersionData >= 1 && debugVersionData <= n)
                    ? TesslyConfig::ClampTiles[debugVersionData - 1]
                    : TesslyConfig::ClampTiles[0];
        }
        if (pool.size() > k) pool.resize(k);
    }
    return pool;
}

std::vector<int> TileDealer::ConfigListTileID(std::vector<int> pool, int tilesCount, int difficulty) {
    int d = difficulty;
    if (d < 1) {
        engine::Log::Warning("[MapController] level difficulty " + std::to_string(difficulty) + ", using 1");
        d = 1;
    }
    if (pool.empty()) {
        engine::Log::Error("[MapController] no collected tile pictures, using pictures 0.." +
                           std::to_string(d - 1));
        for (int i = 0; i < d; ++i) pool.push_back(i);
    }
    // Each draw below removes its picture from the pool, so d must not exceed the pool's size or
    // the pool would run empty mid-loop.
    if (static_cast<int>(pool.size()) < d) {
        engine::Log::Warning("[MapController] " + std::to_string(d) + " pictures wanted, " +
                             std::to_string(pool.size()) + " collected");
        d = static_cast<int>(pool.size());
    }
    const int n = tilesCount < 0 ? 0 : tilesCount;
    // 30 tiles and 4 pictures give b = 2 and c = 2: two pictures get 9 copies, two get 6. Tiles
    // beyond a multiple of 3 add no id, so 31 also yields 30.
    const int b = n / (3 * d);
    const int c = (n - 3 * d * b) / 3;
    std::vector<int> listTileID;
    listTileID.reserve(n);
    for (int i = 1; i <= d; ++i) {
        const int at = engine::Random::Range(0, static_cast<int>(pool.size()));
        const int id = pool[at];
        pool.erase(pool.begin() + at);
        const int copies = i <= c ? 3 * (b + 1) : 3 * b;
        listTileID.insert(listTileID.end(), copies, id);
    }
    return listTileID;
}

int TileDealer::GetRandomTileID(std::vector<int>& listTileID) {
    if (listTileID.empty()) return 0;
    const int at = engine::Random::Range(0, static_cast<int>(listTileID.size()));
    const int id = listTileID[at];
    listTileID.erase(listTileID.begin() + at);
    return id;
}

}  // namespace Brivane::Tessly

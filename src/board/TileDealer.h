// Dealing the pictures: which collected pictures a level uses, in triples, and the random
// draw that lays them on the cells.
#pragma once
#include <vector>

namespace Brivane::Tessly {

struct TileDealer {
    // Pool size for the first levels (index 5 or less) in normal play.
    static constexpr int FIRST_LEVELS_POOL = 6;
    static constexpr int FIRST_LEVELS_LAST_INDEX = 5;

    // The pictures a level may draw from: the player's collection in stored order, cut to its
    // first pictures for the first levels (in debug mode the cut comes from ClampTiles).
    static std::vector<int> PicturePool(const std::vector<int>& listTileID, int levelIndex, bool isDebugMode,
                                        int debugVersionData);

    // Draws `difficulty` pictures from the pool and returns tilesCount ids in triples: with
    // b = N / 3D and c = (N - 3Db) / 3, the first c pictures drawn get 3(b + 1) copies and the
    // others 3b. A pool smaller than `difficulty` lowers the number of pictures to the pool's
    // size (an empty pool uses pictures 0, 1, 2, ...); a difficulty below 1 counts as 1.
    static std::vector<int> ConfigListTileID(std::vector<int> pool, int tilesCount, int difficulty);

    // Takes one uniformly random entry out of listTileID and returns it (0 when it is empty).
    static int GetRandomTileID(std::vector<int>& listTileID);
};

}  // namespace Brivane::Tessly

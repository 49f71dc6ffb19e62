// The layer shapes the generator stacks: symmetric outlines (pyramid, diamond, circle, ring,
// frame, heart, stairs, cross, checkerboard, hourglass) filled on the tile grid. Upper layers
// shrink and sit half a tile off the layer below, so each upper tile covers two or four.
#pragma once
#include <string>
#include <vector>

#include "board/LevelFileData.h"

namespace Brivane::Tessly::MapEditor {

struct LevelShapes {
    // Largest |x| or |y| of a tile centre, file units: eight tiles across and down.
    static constexpr int HALF_AREA = 350;

    static const std::vector<std::string>& Names();
    static bool IsShape(const std::string& name);

    // The layers of `shape` with the outer half extents (width, height) in file units,
    // `layers` high, each layer `shrink` units smaller on every side than the one below.
    // Every layer is mirror-symmetric left to right; some may be empty.
    static std::vector<std::vector<SerializedVector3>> Build(const std::string& shape, float width,
                                                             float height, int layers, float shrink);

    // Makes the tile count a multiple of 3 by removing mirror pairs or middle tiles from the
    // top layers, keeping the symmetry; false when it cannot without emptying a layer.
    static bool TrimToTriples(std::vector<std::vector<SerializedVector3>>& layers);

    // Peels tiles off the top layers (outermost mirror pairs, or middle tiles) until `target`
    // are left, every layer keeping at least two; false when it cannot.
    static bool TrimTo(std::vector<std::vector<SerializedVector3>>& layers, int target);

    // The level file of these layers (layer i at offset (0, 0, i)).
    static BoardData ToBoardData(const std::vector<std::vector<SerializedVector3>>& layers);
};

}  // namespace Brivane::Tessly::MapEditor

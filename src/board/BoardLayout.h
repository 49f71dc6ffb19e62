// Layout arithmetic of the board that needs no window: fitting the board between the screen
// markers, centring it vertically, the bottom panel factor and the holder and pop slots.
// Positions are world units of the design canvas (a tile is 128 x 140 at scale 1).
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "board/GameConstant.h"
#include "engine/core/Math.h"

namespace Brivane::Tessly {

// The largest x, smallest y and largest y of the board tiles' world positions, each
// measured from 0 so that 0 is always inside the range.
struct BoardExtent {
    float MaxX = 0, MinY = 0, MaxY = 0;
    static BoardExtent Measure(const std::vector<engine::Vec2>& worldPositions);
};

// World positions of the screen-fit markers.
struct BoardMarkers {
    float Top = 0, Bottom = 0, Left = 0, Right = 0;
};

struct BoardLayout {
    static constexpr float DEFAULT_OFFSSET_GRID = 0.7f;
    static constexpr float HOLDER_SLOT_STEP = 128;
    static constexpr float POP_SLOT_STEP = 128;

    // A screen is a tablet when its height over its width is below 1.6.
    static bool IsTablet(float screenWidth, float screenHeight);
    // (height x 9) / (width x 16): above 1 on screens taller than 16:9.
    static float AspectFactor(float screenWidth, float screenHeight);

    // The board root's new uniform scale, or nothing when it keeps its scale. The board shrinks
    // until its tiles fit between the top and bottom markers and never grows above 1; on a
    // phone a board that already fits is left alone, on a tablet it is set to 1.
    static std::optional<float> ResizeMap(const BoardExtent& extent, const BoardMarkers& markers,
                                          bool isTablet);

    // The board items' new world y (from y0), nudging the board between the markers by
    // steps of DEFAULT_OFFSSET_GRID.
    static float UpdateMapPosition(const BoardExtent& extent, float y0, const BoardMarkers& markers,
                                   float screenWidth, float screenHeight);

    // Factor for the bottom panel's anchored y on screens taller than 16:9, else nothing.
    static std::optional<float> ResizeBottomFactor(float screenWidth, float screenHeight);

    // The seven holder slots, left to right, 128 apart with the row's centre between the
    // fourth and the fifth: (x - 448, y) .. (x + 320, y).
    static std::vector<engine::Vec3> InitItemHolderPosition(engine::Vec2 holderCentre);
    // One more slot 128 to the right of the last (the extra slot).
    static engine::Vec3 ExtraSlotPosition(const engine::Vec3& lastSlot);
    // The three pop slots: (x - 128, y), (x, y), (x + 128, y).
    static std::array<engine::Vec3, GameConstant::MAX_ITEM_POP> InitItemPopPosition(engine::Vec2 popCentre);
};

}  // namespace Brivane::Tessly

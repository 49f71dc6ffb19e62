// Fitting, centring and slot positions of the board.
#include "board/BoardLayout.h"

#include <algorithm>
#include <cmath>

namespace Brivane::Tessly {

namespace {
// Bounds the nudging loops; a board whose numbers are too large for 0.7 steps to change
// them would otherwise never leave them.
constexpr int MAX_NUDGE_STEPS = 100000;
}  // namespace

// An empty list gives all zeros. MaxX is recorded too, but the vertical fitting below reads only
// MinY and MaxY.
BoardExtent BoardExtent::Measure(const std::vector<engine::Vec2>& worldPositions) {
    BoardExtent e;
    for (const auto& p : worldPositions) {
        e.MaxX = std::max(e.MaxX, p.x);
        e.MinY = std::min(e.MinY, p.y);
        e.MaxY = std::max(e.MaxY, p.y);
    }
    return e;
}

bool BoardLayout::IsTablet(float screenWidth, float screenHeight) {
    return screenWidth > 0 && screenHeight / screenWidth < 1.6f;
}

float BoardLayout::AspectFactor(float screenWidth, float screenHeight) {
    // Avoids dividing by zero; a factor of 1 then makes ResizeBottomFactor return nothing.
    if (screenWidth <= 0) return 1;
    return (screenHeight * 9) / (screenWidth * 16);
}

std::optional<float> BoardLayout::ResizeMap(const BoardExtent& extent, const BoardMarkers& markers,
                                            bool isTablet) {
    const float h = markers.Top - markers.Bottom;
    const float overTop = extent.MaxY - markers.Top;
    const float overBottom = markers.Bottom - extent.MinY;
    float s;
    if (overTop > 0 || overBottom > 0) {
        // Only overhang counts; slack at the other end is clamped to 0. With markers at 700 and
        // -300 and tiles from -400 to 900, this is 1000 / (1000 + 200 + 100), about 0.77.
        s = h / (h + std::max(overTop, 0.0f) + std::max(overBottom, 0.0f));
    } else if (overTop < 0 || overBottom < 0) {
        if (!isTablet) return std::nullopt;
        s = h / (h + std::min(overTop, 0.0f) + std::min(overBottom, 0.0f));
    } else {
        return std::nullopt;  // exactly touching both markers: already fitted
    }
    // An extent of zero height divides by zero in the tablet branch, and the infinity is dropped
    // here instead of becoming a scale.
    if (!std::isfinite(s) || s <= 0) return std::nullopt;
    return std::min(s, 1.0f);
}

float BoardLayout::UpdateMapPosition(const BoardExtent& extent, float y0, const BoardMarkers& markers,
                                     float screenWidth, float screenHeight) {
    const float step = DEFAULT_OFFSSET_GRID;
    const float top = markers.Top, bottom = markers.Bottom;
    // f is positive when tiles stick out above the top marker, g when they stick out below the
    // bottom one; negative values are free room.
    const float f = extent.MaxY - top;
    const float g = bottom - extent.MinY;
    float h = (std::fabs(f) - std::fabs(g)) / 2;
    float m = AspectFactor(screenWidth, screenHeight);
    // From here m is at least 1, whichever way the screen departs from 16:9.
    if (m < 1 && m > 0) m = 1 / m;

    if (f * g < 0) {
        if (f > 0) {
            // Grows h until the shift exceeds the overhang: f = 30 and g = -10 start at h = 10 and
            // stop at about 30.3.
            for (int i = 0; i < MAX_NUDGE_STEPS && top <= extent.MaxY - std::fabs(h); ++i) h += step;
            float d = h;
            // If that shift would bring the lowest tile within a step of the bottom marker or past
            // it, part is given back: 30.3 becomes 28.9 in the example above.
            if (bottom + step >= extent.MinY - std::fabs(h))
                d = std::fabs(f) <= std::fabs(g) ? h - 1.05f : h - 1.4f;
            if (std::fabs(y0 - (top + bottom) / 2) > 0.01f) y0 -= d;
        } else {
            for (int i = 0; i < MAX_NUDGE_STEPS && extent.MinY + std::fabs(h) <= bottom + step; ++i)
                h += step;
            y0 += std::fabs(h);
        }
    } else if (f < 0 && g < 0) {
        // Either sign choice leaves k equal to |h|, half the difference between the two gaps.
        const float k = f < g ? h : -h;
        if (std::fabs(f) <= std::fabs(g)) {
            y0 -= std::fabs(k - m * k);
        } else {
            y0 += std::fabs(k + m * k);
        }
    } else if (f > 0 && g > 0) {
        const float k = f < g ? -h : h;
        if (f > g) {
            y0 -= k > 0 ? (k - m * k) : (k + m * k);
        } else {
            y0 = k > 0 ? y0 + (k + m * k) : y0 - (k - m * k);
        }
    }
    // When an edge exactly touches its marker, f * g is 0, no branch runs and y0 comes back
    // unchanged.
    return y0;
}

std::optional<float> BoardLayout::ResizeBottomFactor(float screenWidth, float screenHeight) {
    const float m = AspectFactor(screenWidth, screenHeight);
    if (m > 1) return m + 0.5f;
    return std::nullopt;
}

std::vector<engine::Vec3> BoardLayout::InitItemHolderPosition(engine::Vec2 holderCentre) {
    std::vector<engine::Vec3> slots;
    slots.reserve(GameConstant::MAX_ITEM_HOLDER);
    for (int i = 0; i < GameConstant::START_ITEM_HOLDER; ++i) {
        // 448 is 3.5 steps, so adding ExtraSlotPosition's eighth slot at x + 448 makes the row
        // symmetric about the centre.
        slots.emplace_back(holderCentre.x - 448 + HOLDER_SLOT_STEP * i, holderCentre.y, 0);
    }
    return slots;
}

engine::Vec3 BoardLayout::ExtraSlotPosition(const engine::Vec3& lastSlot) {
    return {lastSlot.x + HOLDER_SLOT_STEP, lastSlot.y, lastSlot.z};
}

std::array<engine::Vec3, GameConstant::MAX_ITEM_POP> BoardLayout::InitItemPopPosition(
    engine::Vec2 popCentre) {
    return {engine::Vec3(popCentre.x - POP_SLOT_STEP, popCentre.y, 0),
            engine::Vec3(popCentre.x, popCentre.y, 0),
            engine::Vec3(popCentre.x + POP_SLOT_STEP, popCentre.y, 0)};
}

}  // namespace Brivane::Tessly

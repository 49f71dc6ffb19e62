// Screen-shape rules: tall phones against tablets, and the 16:9 multiplier.
// A screen with no positive width or height counts as the default 16:9 shape.
#pragma once

namespace Brivane {

struct MainGameUtils {
    // 16:9 as height over width.
    static constexpr float DefaultRatio = 1.7777778f;

    static float CurrentScreenRatio(int width, int height);
    // Tablets are the wider screens: height over width below 1.6.
    static bool IsTablet(int width, int height);
    // (height × 9) ÷ (width × 16): 1 on a 16:9 screen.
    static float Multiplier(int width, int height);
};

}  // namespace Brivane

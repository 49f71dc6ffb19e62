// Canvas maths: the scale factor of a canvas that matches width or height.
#pragma once

namespace Brivane {

struct UIExtensions {
    // 2^(w + (h − w) × m) with w = log2(screenW ÷ refW), h = log2(screenH ÷ refH)
    // and m the match value clamped to 0…1 (0 follows width, 1 follows height).
    // Any size that is not positive gives 1.
    static float GetScaleFactor(float screenWidth, float screenHeight, float referenceWidth,
                                float referenceHeight, float match);
};

}  // namespace Brivane

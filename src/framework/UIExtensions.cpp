// Canvas maths.
#include "framework/UIExtensions.h"

#include <algorithm>
#include <cmath>

namespace Brivane {

// Blends the width and height ratios as logarithms: ratios 2 and 0.5 at match 0.5 cancel out to 1.
float UIExtensions::GetScaleFactor(float screenWidth, float screenHeight, float referenceWidth,
                                   float referenceHeight, float match) {
    // Written as a negated test so that NaN also gives 1.
    if (!(screenWidth > 0 && screenHeight > 0 && referenceWidth > 0 && referenceHeight > 0)) return 1.0f;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float w = std::log2(screenWidth / referenceWidth);
    const float h = std::log2(screenHeight / referenceHeight);
    return std::exp2(w + (h - w) * m);
}

}  // namespace Brivane

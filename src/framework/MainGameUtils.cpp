// Screen-shape rules.
#include "framework/MainGameUtils.h"

namespace Brivane {

// Classifies screens by height over width: 1080 by 1920 gives about 1.78, while 1536 by 2048 gives
// 1.33, below the 1.6 limit, and so counts as a tablet.
float MainGameUtils::CurrentScreenRatio(int width, int height) {
    if (width <= 0 || height <= 0) return DefaultRatio;
    return static_cast<float>(height) / static_cast<float>(width);
}

bool MainGameUtils::IsTablet(int width, int height) {
    return CurrentScreenRatio(width, height) < 1.6f;
}

float MainGameUtils::Multiplier(int width, int height) {
    if (width <= 0 || height <= 0) return 1.0f;
    return (static_cast<float>(height) * 9.0f) / (static_cast<float>(width) * 16.0f);
}

}  // namespace Brivane

// The distinct-value draw of TesslyConfig.
#include "board/TesslyConfig.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace Brivane::Tessly {

namespace {
// True when every value of [minValue, maxValue) is already taken, so no draw can succeed.
bool RangeExhausted(int minValue, int maxValue, const std::vector<int>& element) {
    for (int v = minValue; v < maxValue; ++v) {
        if (std::find(element.begin(), element.end(), v) == element.end()) return false;
    }
    return true;
}
}  // namespace

int TesslyConfig::RandomDifferentElements(int minValue, int maxValue, const std::vector<int>& element) {
    // Without this guard a full range would loop for ever once the counter has passed maxValue.
    if (maxValue > minValue && RangeExhausted(minValue, maxValue, element)) {
        ++RandomElementCount;
        return minValue;
    }
    for (;;) {
        ++RandomElementCount;
        if (RandomElementCount == maxValue) return minValue;
        if (element.empty()) return minValue;
        int r = engine::Random::Range(minValue, maxValue);
        if (minValue == maxValue) return minValue;
        if (std::find(element.begin(), element.end(), r) == element.end()) return r;
    }
}

}  // namespace Brivane::Tessly

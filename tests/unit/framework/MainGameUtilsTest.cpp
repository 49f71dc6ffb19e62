// Screen-shape rules on phone and tablet screens.
#include <gtest/gtest.h>

#include "framework/MainGameUtils.h"

using Brivane::MainGameUtils;

TEST(MainGameUtils, ScreenShapes) {
    struct Case {
        int width, height;
        float ratio;
        bool tablet;
        float multiplier;
    };
    // The ratio is height over width, and the multiplier is that ratio over 16:9. For 1536 x 2048
    // that gives 1.3333, then 1.3333 / 1.7778 = 0.75. A width of 0 cannot be divided by, hence the
    // default.
    const Case cases[] = {
        {1080, 1920, 1.7777778f, false, 1.0f},
        {1536, 2048, 1.3333334f, true, 0.75f},
        {1080, 2340, 2.1666667f, false, 1.21875f},
        {1000, 1600, 1.6f, false, 0.9f},  // exactly 1.6 is a phone
        {1000, 1599, 1.599f, true, 0.899438f},
        {0, 1920, MainGameUtils::DefaultRatio, false, 1.0f},  // no size yet: the default shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_FLOAT_EQ(MainGameUtils::CurrentScreenRatio(c.width, c.height), c.ratio);
        EXPECT_EQ(MainGameUtils::IsTablet(c.width, c.height), c.tablet);
        // The expected values are rounded, so this allows a small difference: 1.599 / 1.7778 is
        // 0.8994375, listed as 0.899438.
        EXPECT_NEAR(MainGameUtils::Multiplier(c.width, c.height), c.multiplier, 1e-5f);
    }
}

// The match-width-or-height scale factor.
#include <gtest/gtest.h>

#include "framework/UIExtensions.h"

using Brivane::UIExtensions;

TEST(UIExtensions, ScaleFactor) {
    struct Case {
        float w, h, match, factor;
    };
    // Reference canvas 1080 x 1920.
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},       {2160, 3840, 0.3f, 2.0f},  // same shape scales evenly
        {1620, 1920, 0.0f, 1.5f},       {1620, 1920, 1.0f, 1.0f},  // match picks the axis
        {1620, 1920, 0.5f, 1.2247449f},                            // geometric mean at 0.5
        {1620, 1920, -3.0f, 1.5f},      {1620, 1920, 7.0f, 1.0f},  // match clamped to 0..1
        {0, 1920, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(UIExtensions::GetScaleFactor(c.w, c.h, 1080, 1920, c.match), c.factor)
            << c.w << "x" << c.h << " m=" << c.match;
    }
}

// Easing curves by name and value, and the path maths behind path tweens.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenPath.h"

namespace engine {
namespace {

// Checks easing functions against their end points, their names and hand-computed values, then
// checks paths built from points. The curve tests call EaseValue directly; the path tests build a
// TweenPath and sample it with Evaluate over 0 to 1. Paths are tried in two timings: equal time
// for each segment, where a point's time follows from its index, and constant speed, where it
// follows from the distance travelled.
TEST(TweenEase, EveryCurveStartsAtZeroEndsAtOneAndKnowsItsName) {
    for (int i = 0; i < kEaseCount; ++i) {
        // The cast needs the enum values to run from 0 to kEaseCount - 1 without gaps.
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_FLOAT_EQ(EaseValue(e, 0), 0);
        EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6);
        EXPECT_NEAR(EaseValue(e, 1 - 1e-4f), 1, 0.02);  // no jump at the end
        EXPECT_NEAR(EaseValue(e, 1e-4f), 0, 0.02);      // nor at the start
        ASSERT_TRUE(EaseFromName(EaseName(e)).has_value());
        EXPECT_EQ(*EaseFromName(EaseName(e)), e);
    }
    // Names must match exactly, letter case included; a miss gives an empty result, not a fallback
    // curve.
    EXPECT_FALSE(EaseFromName("OutQuadd").has_value());
    EXPECT_FALSE(EaseFromName("outquad").has_value());
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("InOutElastic"), Ease::InOutElastic);
}

TEST(TweenEase, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Values worked out from the formulas. InExpo at one half is 2^-5 = 0.03125. InOutCubic at
    // 0.75 is 1 - 0.5^3 / 2 = 0.9375. InBack is 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975,
    // below zero because that curve first pulls back. InBounce is 1 minus OutBounce: 1 - 0.765625
    // = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InSine, 1.0f / 3, 1 - std::sqrt(3.0f) / 2},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InOutExpo, 0.5f, 0.5f},      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5) << EaseName(c.ease) << " at " << c.t;
    }
    // Out is In mirrored.
    for (float t : {0.1f, 0.4f, 0.7f}) {
        EXPECT_NEAR(EaseValue(Ease::OutBack, t), 1 - EaseValue(Ease::InBack, 1 - t), 1e-5);
        EXPECT_NEAR(EaseValue(Ease::OutElastic, t), 1 - EaseValue(Ease::InElastic, 1 - t), 1e-5);
    }
    // Out of range t is clamped.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutBack, -2), 0);
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutBack, 3), 1);
}

TweenValue P(float x, float y) {
    return {{x, y, 0, 0}};
}

// Compares the first two components alone, which is enough for values made by P.
float Dist(const TweenValue& a, const TweenValue& b) {
    return std::hypot(a.v[0] - b.v[0], a.v[1] - b.v[1]);
}

TEST(TweenPathTest, CatmullRomPassesThroughEveryPoint) {
    const std::vector<TweenValue> pts = {P(0, 0), P(100, 40), P(50, 200), P(-30, 120), P(10, 0)};
    TweenPath equalTime;
    equalTime.Build(pts, PathType::CatmullRom, false);
    for (std::size_t k = 0; k < pts.size(); ++k) {
        // Four segments share the time equally, so the five points fall at t = 0, 0.25, 0.5, 0.75
        // and 1.
        const float t = static_cast<float>(k) / static_cast<float>(pts.size() - 1);
        EXPECT_LT(Dist(equalTime.Evaluate(t), pts[k]), 1e-3) << "point " << k;
    }
    // At constant speed the points are reached at other times, but still passed through.
    TweenPath constant;
    constant.Build(pts, PathType::CatmullRom, true);
    EXPECT_LT(Dist(constant.Evaluate(0), pts.front()), 1e-4);
    EXPECT_LT(Dist(constant.Evaluate(1), pts.back()), 1e-4);
    for (const TweenValue& p : pts) {
        float nearest = 1e9f;
        // The time at which a point is reached isn't known here, so the path is sampled finely and
        // the closest sample has to come within half a unit.
        for (int i = 0; i <= 4000; ++i) nearest = std::min(nearest, Dist(constant.Evaluate(i / 4000.0f), p));
        EXPECT_LT(nearest, 0.5f);
    }
    // And it moves at an even pace: equal time slices cover near-equal distances.
    const float step = constant.Length() / 20;
    for (int i = 0; i < 20; ++i) {
        // Dist measures the straight chord, which is shorter than the curve wherever it bends; the
        // ten percent margin leaves room for that.
        EXPECT_NEAR(Dist(constant.Evaluate(i / 20.0f), constant.Evaluate((i + 1) / 20.0f)), step,
                    step * 0.1f);
    }
}

TEST(TweenPathTest, LinearPathAtConstantSpeed) {
    TweenPath path;
    path.Build({P(0, 0), P(10, 0), P(10, 30)}, PathType::Linear, true);
    // The legs are 10 and 30 long. A quarter of the length ends exactly at the corner, and half of
    // it, 20, is 10 up the second leg.
    EXPECT_NEAR(path.Length(), 40, 1e-3);
    EXPECT_LT(Dist(path.Evaluate(0.25f), P(10, 0)), 1e-3);
    EXPECT_LT(Dist(path.Evaluate(0.5f), P(10, 10)), 1e-3);
    // Building again replaces the earlier path. Now each leg takes half the time, so 0.5 is the
    // corner and 0.75 is halfway up the second leg, at y = 15.
    path.Build({P(0, 0), P(10, 0), P(10, 30)}, PathType::Linear, false);
    EXPECT_LT(Dist(path.Evaluate(0.5f), P(10, 0)), 1e-3);
    EXPECT_LT(Dist(path.Evaluate(0.75f), P(10, 15)), 1e-3);
}

}  // namespace
}  // namespace engine

// Value tweens and the tween manager: start values, loops, time scales, kills (also from
// callbacks), completion, handles after their tween has gone, punch, shake and paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Plays single tweens through a TweenManager and checks values, callback counts and what stays
// alive. A tween reads and writes its value through a getter and setter pair, while its target
// pointer is a label for finding it, so one label can cover several tweens. Time moves only when a
// test calls Update, which takes scaled and unscaled time; Run passes the same amount for both.
// Most expected values follow from a linear ease: start plus distance times the fraction played.
class TweenTest : public ::testing::Test {
  protected:
    // A linear tween of `x` (or `y`) to `end`.
    TweenHandle MoveX(float end, float duration, const void* target = nullptr) {
        return tweens
            .To(
                target ? target : &x, [this] { return x; }, [this](float v) { x = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    TweenHandle MoveY(float end, float duration) {
        return tweens
            .To(
                &y, [this] { return y; }, [this](float v) { y = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    void Run(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }

    TweenManager tweens;
    float x = 0, y = 0;
};

TEST_F(TweenTest, StartValueIsReadAfterTheDelayAndLeftoverCarries) {
    MoveX(10, 1).SetDelay(0.5f);
    Run(0.25f);
    x = 4;      // moved by someone else while the tween waits
    Run(0.5f);  // 0.25 s of delay left, then 0.25 s of the tween from 4
    // This is 5.5. A start value read when the tween was made would give 2.5 instead.
    EXPECT_FLOAT_EQ(x, 4 + 6 * 0.25f);
    Run(1);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, EasedValuesFollowTheCurve) {
    tweens
        .To(
            &x, [this] { return x; }, [this](float v) { x = v; }, 100.0f, 1)
        .SetEase("OutQuad");
    Run(0.5f);
    EXPECT_FLOAT_EQ(x, 75);
    Vec2 p{0, 0};
    tweens
        .To(
            &p, [&] { return p; }, [&](Vec2 v) { p = v; }, Vec2{10, -20}, 2)
        .SetEase("InQuad");
    Color c{1, 1, 1, 1};
    tweens
        .To(
            &c, [&] { return c; }, [&](Color v) { c = v; }, Color{0, 0.5f, 1, 0}, 2)
        .SetEase(Ease::Linear);
    // Halfway through its 2 s, InQuad stands at a quarter, so p is (2.5, -5). The linear colour is
    // at half: alpha goes from 1 to 0.5 and green, heading for 0.5, to 0.75.
    Run(1);
    EXPECT_FLOAT_EQ(p.x, 2.5f);
    EXPECT_FLOAT_EQ(p.y, -5);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.75f);
    Run(5);
    // Compared exactly: the last update must set the end value itself, not something close to it.
    EXPECT_EQ(p, (Vec2{10, -20}));
    EXPECT_EQ(c, (Color{0, 0.5f, 1, 0}));
}

TEST_F(TweenTest, LoopsEndWhereTheirTypeSays) {
    struct Case {
        int loops;
        LoopType type;
        float midway;  // at 1.5 loops
        float end;
    };
    // At 1.5 loops, Yoyo is halfway back, while Incremental has finished one loop of 10 and half
    // of the next, giving 15. An even number of Yoyo loops ends at the start value, an odd number
    // at the end value.
    const Case cases[] = {
        {2, LoopType::Restart, 5, 10},
        {2, LoopType::Yoyo, 5, 0},
        {3, LoopType::Yoyo, 5, 10},
        {3, LoopType::Incremental, 15, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops of type " << static_cast<int>(c.type));
        x = 0;
        int steps = 0, completes = 0;
        MoveX(10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
            ++completes;
        });
        Run(1.5f);
        EXPECT_FLOAT_EQ(x, c.midway);
        Run(100);  // one large frame carries through every remaining loop
        EXPECT_FLOAT_EQ(x, c.end);
        // The last loop reports through OnComplete rather than OnStepComplete, so three loops give
        // two steps and one completion.
        EXPECT_EQ(steps, c.loops - 1);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(tweens.Count(), 0u);
    }
}

TEST_F(TweenTest, InfiniteLoopsNeverSpinInOneFrame) {
    int steps = 0;
    // A loop of no duration uses up no time, so the frame's time never runs out; only the cap on
    // loops per frame ends the update.
    MoveX(10, 0).SetLoops(-1).OnStepComplete([&] { ++steps; });
    Run(1000);
    EXPECT_LE(steps, Tween::kMaxLoopsPerFrame);
    const int after = steps;
    Run(0.1f);
    EXPECT_GT(steps, after);  // still running
    EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    MoveX(10, 1).SetUpdate(true);
    MoveY(10, 1);
    tweens.Update(0, 0.5f);  // time scale 0: scaled time stands still
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 0);
}

TEST_F(TweenTest, RelativeAndFrom) {
    x = 5;
    MoveX(10, 1).SetRelative();
    Run(2);
    EXPECT_FLOAT_EQ(x, 15);

    y = 8;
    // From swaps the ends: it plays from the given 0 to the value y had, 8. A quarter of the way
    // is 2.
    tweens
        .From(
            &y, [this] { return y; }, [this](float v) { y = v; }, 0.0f, 1)
        .SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_FLOAT_EQ(y, 2);
    Run(1);
    EXPECT_FLOAT_EQ(y, 8);
}

TEST_F(TweenTest, KillByTargetAndIdFiresOnKillNotOnComplete) {
    int a = 0, b = 0;
    std::vector<std::string> log;
    MoveX(10, 1, &a).OnComplete([&] { log.push_back("x done"); }).OnKill([&] { log.push_back("x killed"); });
    // SetTarget replaces the default label &y, so one Kill(&a) finds both moves.
    MoveY(10, 1).SetTarget(&a);
    float z = 0;
    // The target &b has nothing to do with the value moved, z; it serves only to find the tween.
    tweens
        .To(
            &b, [&] { return z; }, [&](float v) { z = v; }, 10.0f, 1)
        .SetId("pulse")
        .SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_TRUE(tweens.IsTweening(&a));
    EXPECT_EQ(tweens.Kill(&a), 2);
    EXPECT_FALSE(tweens.IsTweening(&a));
    EXPECT_EQ(log, std::vector<std::string>{"x killed"});
    EXPECT_EQ(tweens.KillById("nope"), 0);
    EXPECT_EQ(tweens.KillById("pulse"), 1);
    Run(1);
    EXPECT_FLOAT_EQ(x, 5);  // left where they were
    EXPECT_FLOAT_EQ(y, 5);
    EXPECT_FLOAT_EQ(z, 5);
    EXPECT_EQ(tweens.Count(), 0u);
    EXPECT_EQ(tweens.Kill(nullptr), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndFiresOnce) {
    int a = 0, completes = 0, kills = 0;
    MoveX(10, 1, &a).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    MoveY(7, 1).SetTarget(&a).SetDelay(5);  // not even started yet
    Run(0.2f);
    // A completing kill goes to where all the loops would end: three Yoyo loops end at 10. It also
    // finishes the tween still waiting in its delay, hence 7 and a count of 2. OnKill fires along
    // with OnComplete.
    EXPECT_EQ(tweens.Kill(&a, true), 2);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 7);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    // Nothing is left under this target, so neither callback may fire a second time.
    tweens.Kill(&a, true);
    Run(1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, KillingFromCallbacksDuringUpdateIsSafe) {
    int a = 0, b = 0;
    float z = 0;
    // The first tween kills the others (and itself) from its first update; the others sit
    // later in the manager's list and must neither advance nor be touched after that.
    MoveX(10, 1, &a).OnUpdate([&] {
        tweens.Kill(&b);
        tweens.Kill(&a);
    });
    tweens.To(
        &b, [&] { return z; }, [&](float v) { z = v; }, 10.0f, 1);
    MoveY(10, 1).SetTarget(&b);
    Run(0.5f);
    // The setter runs before OnUpdate, so x keeps the 5 of this frame although its tween was
    // killed from that callback.
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(z, 0);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_EQ(tweens.Count(), 0u);

    // Completing one's own target from its own callback waits for the update to unwind.
    int completes = 0;
    // Back to 0, since the next tween reads x as its start. Its first frame alone would bring x to
    // 1; the 10 proves that the requested completion happens before that same Update returns.
    x = 0;
    MoveX(10, 1, &a).OnUpdate([&] { tweens.Kill(&a, true); }).OnComplete([&] { ++completes; });
    Run(0.1f);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_EQ(completes, 1);
    Run(1);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, TweensCreatedDuringUpdateStartOnTheNextOne) {
    // MoveY is made inside the manager's update, from a completion callback, so the manager's list
    // grows while it is being worked through.
    MoveX(10, 0.5f).OnComplete([&] { MoveY(10, 1); });
    Run(0.5f);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 0);  // not advanced in the frame that made it
    Run(0.5f);
    EXPECT_FLOAT_EQ(y, 5);  // a whole frame, not two
}

TEST_F(TweenTest, StaleHandlesDoNothing) {
    TweenHandle old = MoveX(10, 0.1f);
    Run(1);
    EXPECT_FALSE(old.IsActive());
    TweenHandle fresh = MoveY(10, 1);  // reuses the finished tween's slot
    // Setters on a stale handle still chain but change nothing. Were the slot alone matched, the
    // delay would hold y at 0 or the kill would end the new tween.
    old.SetDelay(100).Kill();
    EXPECT_TRUE(fresh.IsActive());
    Run(0.5f);
    EXPECT_FLOAT_EQ(y, 5);
    // A default handle behaves the same way: calls on it are allowed and it stays inactive.
    TweenHandle none;
    EXPECT_FALSE(none.SetEase("OutBack").IsActive());
}

TEST_F(TweenTest, PauseHoldsAndCompleteFinishes) {
    TweenHandle h = MoveX(10, 1);
    Run(0.5f);
    h.Pause();
    // Paused time isn't counted: 0.5 s before and 0.3 s after give 0.8 s elapsed and x = 8.
    Run(0.3f);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    Run(0.3f);
    EXPECT_FLOAT_EQ(x, 8);
    EXPECT_NEAR(h.Elapsed(), 0.8f, 1e-6);
    h.Complete();
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsDelay) {
    int calls = 0, now = 0;
    tweens.DelayedCall(0.5f, [&] { ++calls; });
    tweens.DelayedCall(0, [&] { ++now; }).SetUpdate(true);
    // Scaled time moves 0.4 s, short of the first call's 0.5 s. The second call runs on unscaled
    // time, which doesn't move at all, and must fire anyway.
    tweens.Update(0.4f, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(now, 1);  // no delay: on the next update, whatever the time
    tweens.Update(30, 30);
    tweens.Update(30, 30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(now, 1);
}

TEST_F(TweenTest, PunchAndShakeSwingAndComeBackToRest) {
    // A fixed seed makes the random swings the same on each run, so the bounds below can't pass
    // one time and fail the next.
    Random::Seed(7);
    Vec2 p{100, 100};
    float maxPunch = 0, maxShake = 0;
    tweens
        .Punch(
            &p, [&] { return p; }, [&](Vec2 v) { p = v; }, Vec2{0, 30}, 1.0f, 6, 0.5f)
        .OnUpdate([&] { maxPunch = std::max(maxPunch, std::abs(p.y - 100)); });
    float r = 0;
    tweens
        .Shake(
            &r, [&] { return r; }, [&](float v) { r = v; }, 1.0f, 15.0f)
        .OnUpdate([&] { maxShake = std::max(maxShake, std::abs(r)); });
    // 70 frames of 1/60 s make about 1.17 s, past the end of both one-second tweens, so both
    // values must be back at rest exactly.
    Run(1 / 60.0f, 70);
    EXPECT_EQ(p, (Vec2{100, 100}));
    EXPECT_FLOAT_EQ(r, 0);
    // The peaks are bounded from both sides: over half the punch strength of 30 and a third of the
    // shake strength of 15, but never beyond the full strength.
    EXPECT_GT(maxPunch, 15);
    EXPECT_LE(maxPunch, 30);
    EXPECT_GT(maxShake, 5);
    EXPECT_LE(maxShake, 15);
}

TEST_F(TweenTest, PathStartsAtTheCurrentValueAndEndsOnTheLastPoint) {
    Vec2 p{0, 0};
    std::vector<Vec2> seen;
    tweens
        .Path(
            &p, [&] { return p; }, [&](Vec2 v) { p = v; }, std::vector<Vec2>{{100, 0}, {100, 100}}, 1.0f)
        .OnUpdate([&] { seen.push_back(p); });
    p = {0, 50};  // the path starts from here, read at start
    Run(0.01f);
    // One percent into the path p must still be near (0, 50). A start read when the tween was made
    // would put it near (0, 0), about 50 away.
    EXPECT_LT((seen.front() - Vec2{0, 50}).Length(), 5);
    Run(2);
    EXPECT_EQ(p, (Vec2{100, 100}));

    Vec3 q{1, 1, 1};
    tweens
        .Path(
            &q, [&] { return q; }, [&](Vec3 v) { q = v; }, std::vector<Vec3>{{1, 0, 0}, {1, 1, 0}}, 1.0f,
            PathType::Linear)
        .SetRelative();
    // Relative points are offsets from the start value, not from one another: (1, 1, 1) + (1, 1,
    // 0) = (2, 2, 1), where chained offsets would end at (3, 2, 1).
    Run(2);
    EXPECT_EQ(q, (Vec3{2, 2, 1}));
}

}  // namespace
}  // namespace engine

// Holding an owner's tweens and tasks, and tasks that wait for a tween's end.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/WaitTween.h"

namespace engine {
namespace {

// One frame as the engine runs it: clocks, tasks, then tweens.
struct Rig {
    FrameClock clock;
    TaskScheduler tasks;
    TweenManager tweens;
    // With the default step, ten frames make one second, the unit in which the tests below count.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(dt);
            tasks.Update(clock);
            tweens.Update(float(clock.DeltaTime()), float(clock.UnscaledDeltaTime()));
        }
    }
    // Linear easing makes progress easy to work out: 10 over 1 s is 1 per default frame. The value
    // is captured by reference and must live as long as the tween runs.
    TweenHandle Move(const void* owner, float& value, float end, float duration) {
        return tweens
            .To(
                owner, [&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

TEST(OwnerPause, HoldsTheOwnersRunningTweensOnly) {
    Rig rig;
    int owner = 0, other = 0;
    float a = 0, b = 0, c = 0, d = 0;
    rig.Move(&owner, a, 10, 1);
    TweenHandle own = rig.Move(&owner, b, 10, 1);
    own.Pause();  // paused by its own handle before the owner is held
    rig.Move(&other, c, 10, 1);
    rig.Frames(2);
    // The count is 2 because the tween paused by its own handle is held as well. The two kinds of
    // pause are separate, which is why it stays still after ResumeOwner.
    EXPECT_EQ(rig.tweens.PauseOwner(&owner), 2);
    EXPECT_EQ(rig.tweens.PauseOwner(&owner), 0);  // already held
    rig.Move(&owner, d, 10, 1);                   // started while held: plays
    rig.Frames(3);
    // At 1 per frame, a ran for the two frames before the hold, c for all five, and d for the
    // three since it was started.
    EXPECT_NEAR(a, 2, 1e-4);
    EXPECT_NEAR(b, 0, 1e-4);
    EXPECT_NEAR(c, 5, 1e-4);
    EXPECT_NEAR(d, 3, 1e-4);
    // Only the two held tweens are counted; d began during the hold and was never held.
    EXPECT_EQ(rig.tweens.ResumeOwner(&owner), 2);
    rig.Frames(2);
    EXPECT_NEAR(a, 4, 1e-4);
    EXPECT_NEAR(b, 0, 1e-4) << "a tween paused on its own stays paused";
    EXPECT_FALSE(own.IsPlaying());
}

TEST(OwnerPause, HeldTasksWaitTheTimeTheyStillOwed) {
    Rig rig;
    int owner = 0, other = 0;
    std::vector<double> fired;
    int frames = 0;
    // The task gets what it needs as parameters, not captures: a coroutine keeps its parameters,
    // but captures belong to the lambda object, which may be gone when the task resumes.
    auto timed = [](Rig& r, std::vector<double>& out) -> Task {
        co_await Wait(1.0);
        out.push_back(r.clock.Time());
    };
    auto ticking = [](int& count) -> Task {
        for (;;) {
            co_await NextFrame();
            ++count;
        }
    };
    TaskId held = rig.tasks.Start(timed(rig, fired), &owner);
    rig.tasks.Start(ticking(frames), &owner);
    TaskId free = rig.tasks.Start(timed(rig, fired), &other);
    rig.Frames(3);  // 0.3 s of the second waited
    EXPECT_EQ(rig.tasks.PauseOwner(&owner), 2);
    EXPECT_TRUE(rig.tasks.IsPaused(held));
    EXPECT_FALSE(rig.tasks.IsPaused(free));
    EXPECT_FALSE(rig.tasks.HasFrameWaits()) << "a held loop keeps no frame awake";
    const int framesBefore = frames;
    // Two seconds pass, far more than the held task still owed, so a wait measured against the
    // clock alone would have ended here.
    rig.Frames(20);
    EXPECT_EQ(frames, framesBefore);
    ASSERT_EQ(fired.size(), 1u);  // the other owner's task ran on
    EXPECT_NEAR(fired[0], 1.0, 1e-6);
    EXPECT_EQ(rig.tasks.ResumeOwner(&owner), 2);
    // The hold lasts from 0.3 s to 2.3 s, leaving 0.7 s to wait. Six frames reach 2.9 s, and the
    // seventh fires at 3.0 s.
    rig.Frames(6);
    EXPECT_EQ(fired.size(), 1u) << "0.7 s were still owed";
    rig.Frames(1);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[1], 3.0, 1e-6);
    EXPECT_GT(frames, framesBefore);
}

TEST(OwnerPause, StoppingAHeldOwnerEndsItsTasks) {
    Rig rig;
    int owner = 0;
    auto forever = []() -> Task {
        for (;;) co_await NextFrame();
    };
    TaskId id = rig.tasks.Start(forever(), &owner);
    rig.tasks.PauseOwner(&owner);
    rig.tasks.StopOwner(&owner);
    EXPECT_FALSE(rig.tasks.IsRunning(id));
    // Nothing is left to resume: stopping removes held tasks too, so a later resume cannot bring
    // them back.
    EXPECT_EQ(rig.tasks.ResumeOwner(&owner), 0);
}

TEST(WaitTween, ATaskResumesAfterItsTweenEndsHoweverItEnds) {
    struct Case {
        bool kill;
        int frameEnded;  // the tween's own end
    };
    for (Case c : {Case{false, 5}, Case{true, 2}}) {
        Rig rig;
        float x = 0;
        int resumedAt = -1, frame = 0;
        TweenHandle move = rig.Move(&x, x, 10, 0.5f);
        // The frame number is passed by reference, so the task reads its value at the moment it
        // resumes, not at the start.
        auto waiter = [](TweenHandle t, int& at, const int& now) -> Task {
            co_await t;
            at = now;
        };
        rig.tasks.Start(waiter(move, resumedAt, frame));
        for (frame = 1; frame <= 8; ++frame) {
            rig.Frames(1);
            // Killed after the frame has run, the same point at which a tween ends by itself. The
            // expected frames are 2 + 1 = 3 when killed and 5 + 1 = 6 when completed.
            if (c.kill && frame == c.frameEnded) move.Kill();
        }
        // The tween ends in a frame's tween update; the task sees it in the next frame.
        EXPECT_EQ(resumedAt, c.frameEnded + 1) << (c.kill ? "killed" : "completed");
    }
}

TEST(WaitTween, AnEndedTweenDoesNotSuspend) {
    Rig rig;
    bool after = false;
    auto waiter = [](TweenHandle t, bool& done) -> Task {
        co_await WaitForTween(t);
        done = true;
    };
    // An empty handle counts as ended. Start runs the task up to its first suspension, so without
    // one the flag is set before any frame.
    rig.tasks.Start(waiter(TweenHandle{}, after));
    EXPECT_TRUE(after);
}

}  // namespace
}  // namespace engine

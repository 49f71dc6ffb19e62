// Coroutine tasks: timing of chained waits, owners, stopping, child tasks.
#include "engine/task/TaskScheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"

using namespace engine;

namespace {
// Advances the clock before updating the tasks, so a resumed task reads the time of the frame it
// runs in.
struct Rig {
    FrameClock clock;
    TaskScheduler tasks;
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(dt);
            tasks.Update(clock);
        }
    }
};

// The coroutine keeps references to the vector and the clock, so both must outlive the task.
Task Chain(std::vector<double>& fired, const FrameClock& clock, int steps) {
    for (int i = 0; i < steps; ++i) {
        co_await Wait(0.5);
        fired.push_back(clock.Time());
    }
}
}  // namespace

TEST(Task, ChainedWaitsEachFireWithinOneFrameOfTheirTime) {
    // 60 fps and an awkward 0.09 s frame: lateness never accumulates along the chain.
    for (float dt : {1.0f / 60.0f, 0.09f}) {
        Rig rig;
        std::vector<double> fired;
        rig.tasks.Start(Chain(fired, rig.clock, 20));
        // At 0.09 s this gives 116 + 2 = 118 frames, about 10.6 s, enough for the last wait due at
        // 10 s.
        rig.Frames(static_cast<int>(10.5 / dt) + 2, dt);
        ASSERT_EQ(fired.size(), 20u);
        for (int i = 0; i < 20; ++i) {
            double due = 0.5 * (i + 1);
            EXPECT_GE(fired[i] + 1e-6, due);
            // Each wait must count from when the last was due, not from when it woke. At 0.09 s,
            // waits counted from waking would take 0.54 s each, so step 20 would fire at 10.8
            // instead of before 10.09.
            EXPECT_LT(fired[i], due + dt + 1e-6) << "step " << i << " at dt " << dt;
        }
    }
}

TEST(Task, StoppedOwnerNeverResumes) {
    Rig rig;
    int a = 0, b = 0;
    // Only the addresses matter, as identities; the values are never read.
    int ownerA, ownerB;
    auto loop = [](int& counter) -> Task {
        for (;;) {
            co_await NextFrame();
            ++counter;
        }
    };
    rig.tasks.Start(loop(a), &ownerA);
    rig.tasks.Start(loop(b), &ownerB);
    rig.Frames(3, 0.016f);
    rig.tasks.StopOwner(&ownerA);
    rig.Frames(3, 0.016f);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(rig.tasks.Count(), 1u);
}

TEST(Task, TaskStoppingItsOwnerEndsAtItsNextSuspension) {
    Rig rig;
    int owner, after = 0;
    auto selfStop = [](TaskScheduler& s, const void* o, int& counter) -> Task {
        co_await Wait(0.1);
        s.StopOwner(o);
        ++counter;  // still runs: the frame is not destroyed under our feet
        co_await Wait(0.1);
        ++counter;  // never
    };
    rig.tasks.Start(selfStop(rig.tasks, &owner, after), &owner);
    // These 20 frames cover 0.32 s, past both waits, so a second increment would have shown up.
    rig.Frames(20, 0.016f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(rig.tasks.Count(), 0u);
}

TEST(Task, ChildTaskRunsToItsEndThenParentGoesOn) {
    Rig rig;
    std::vector<int> order;
    auto child = [](std::vector<int>& o) -> Task {
        o.push_back(1);
        co_await Wait(0.2);
        o.push_back(2);
    };
    // The capture lives in the lambda object, not in the coroutine's frame, so both lambdas must
    // stay alive while the task runs.
    auto parent = [&child](std::vector<int>& o) -> Task {
        co_await child(o);
        o.push_back(3);
        co_await WaitUntil([&o] { return o.size() >= 3; });
        o.push_back(4);
    };
    TaskId id = rig.tasks.Start(parent(order));
    // Start runs the task at once up to its first real wait, including the child's opening part.
    EXPECT_EQ(order, (std::vector<int>{1}));
    rig.Frames(30, 0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(rig.tasks.IsRunning(id));
    EXPECT_EQ(rig.tasks.Count(), 0u);
}

TEST(Task, StoppingParentDestroysWaitingChild) {
    Rig rig;
    int owner, reached = 0;
    auto child = [](int& r) -> Task {
        co_await Wait(1.0);
        ++r;
    };
    auto parent = [&child](int& r) -> Task {
        co_await child(r);
        ++r;
    };
    rig.tasks.Start(parent(reached), &owner);
    // Stops at 0.16 s, inside the child's 1 s wait; the 100 frames after that would carry it well
    // past the end.
    rig.Frames(10, 0.016f);
    rig.tasks.StopOwner(&owner);
    rig.Frames(100, 0.016f);
    EXPECT_EQ(reached, 0);
    // No wait entry may remain that points to a destroyed coroutine.
    EXPECT_EQ(rig.tasks.WaitingCount(), 0u);
}

TEST(Task, RealtimeWaitIgnoresTimeScale) {
    Rig rig;
    bool scaled = false, real = false;
    auto w = [](bool& flag, bool realtime) -> Task {
        co_await (realtime ? WaitRealtime(0.5) : Wait(0.5));
        flag = true;
    };
    rig.tasks.Start(w(scaled, false));
    rig.tasks.Start(w(real, true));
    rig.clock.SetTimeScale(0);
    // 40 frames are 0.64 s of real time, past the 0.5 s wait, while scaled time stands still.
    rig.Frames(40, 0.016f);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
}

// The engine object through its narrow header: a file that includes the object and only
// the subsystems it uses can run it. Holding an owner holds its tweens and its tasks.
#include <gtest/gtest.h>

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

TEST(EngineCore, PausingAnOwnerHoldsItsTweensAndTasksTogether) {
    EngineOptions o;
    o.headless = true;
    o.audio = false;
    Engine engine(o);
    std::string error;
    ASSERT_TRUE(engine.Init(&error)) << error;
    Node& box = engine.PersistentRoot().CreateChild("Box");
    Node* b = &box;
    engine.Tweens()
        .To(
            b, [b] { return b->position.x; }, [b](float x) { b->position.x = x; }, 100.0f, 1.0f)
        .SetEase(Ease::Linear);
    int ticks = 0;
    auto tick = [](int& count) -> Task {
        for (;;) {
            co_await Wait(0.25);
            ++count;
        }
    };
    engine.Tasks().Start(tick(ticks), b);
    engine.Advance(0.5);
    const float x = box.position.x;
    const int t = ticks;
    EXPECT_GT(x, 0);
    EXPECT_GT(t, 0);
    engine.PauseOwner(b);
    engine.Advance(2);
    EXPECT_EQ(box.position.x, x);
    EXPECT_EQ(ticks, t);
    engine.ResumeOwner(b);
    engine.Advance(0.6);
    EXPECT_NEAR(box.position.x, 100, 1e-3);
    EXPECT_EQ(ticks, t + 2);
}

}  // namespace
}  // namespace engine

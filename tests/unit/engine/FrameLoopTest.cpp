// The windowed frame loop (on SDL's dummy display): it never runs faster than its frame
// rate, draws only frames that changed, and rests while nothing moves.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

Uint32 PushQuit(Uint32, void*) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

struct WindowRun {
    Engine::LoopCounts counts;
    double seconds = 0;
};

// Runs the window for `ms` milliseconds with one image on screen, moving or not.
WindowRun RunWindow(int framesPerSecond, bool moving, int ms) {
    EngineOptions o;
    o.headless = false;
    o.audio = false;
    o.windowWidth = 108;
    o.windowHeight = 192;
    o.targetFrameRate = framesPerSecond;
    Engine engine(o);
    std::string error;
    EXPECT_TRUE(engine.Init(&error)) << error;
    Node& box = engine.PersistentRoot().CreateChild("Box");
    box.size = {200, 200};
    box.AddImage().color = {1, 0.5f, 0.2f, 1};
    if (moving)
        engine.Tweens()
            .To<float>(
                &box, [&box] { return box.position.x; }, [&box](float x) { box.position.x = x; }, 300.0f,
                1.0f)
            .SetLoops(-1);
    SDL_TimerID timer = SDL_AddTimer(Uint32(ms), PushQuit, nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    engine.RunWindowed();
    WindowRun r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.counts = engine.Counts();
    SDL_RemoveTimer(timer);
    return r;
}

TEST(FrameLoop, AMovingScreenIsDrawnEveryFrameNoFasterThanTheFrameRate) {
    WindowRun r = RunWindow(30, true, 600);
    EXPECT_LE(double(r.counts.steps), r.seconds * 30 + 2);
    EXPECT_GE(r.counts.steps, 5u);
    EXPECT_GE(r.counts.drawn + 1, r.counts.steps);  // every frame moved
    EXPECT_EQ(r.counts.rests, 0u);
}

TEST(FrameLoop, AStillScreenIsDrawnOnceAndTheLoopRests) {
    WindowRun r = RunWindow(60, false, 600);
    EXPECT_LE(r.counts.drawn, 2u);
    EXPECT_GE(r.counts.rests, 3u);
    // Rests of up to a tenth of a second, two frames each: far fewer than 60 a second.
    EXPECT_LT(double(r.counts.steps), r.seconds * 60 / 2);
}

}  // namespace
}  // namespace engine

// One frame of the engine's timing work: 1,000 running tweens plus 1,000 tasks waiting
// on timers, advanced together as the frame loop does.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/TweenManager.h"

namespace {
// Never finishes: when one wait ends the next begins, so the number of waiting tasks stays the
// same however many frames are run.
engine::Task Waiter() {
    for (;;) co_await engine::Wait(10.0);
}

void BM_TweensAndTasksOneFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::FrameClock clock;
    engine::TaskScheduler tasks;
    engine::TweenManager tweens;
    // Sized once, before the loop takes addresses: growing it later would leave the tweens'
    // pointers dangling.
    std::vector<float> values(n);
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        tweens.To<float>(v, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 5.0f).SetLoops(-1);
        tasks.Start(Waiter(), v);
    }
    for (auto _ : state) {
        // The clock moves first, since both updates read their time from it. At 1/60 s a frame,
        // the 10 s waits run out together about every 600 frames.
        clock.Advance(1.0 / 60.0);
        tasks.Update(clock);
        tweens.Update(clock.DeltaTime(), clock.UnscaledDeltaTime());
        benchmark::DoNotOptimize(values.data());
    }
    state.SetLabel(std::to_string(n) + " tweens + " + std::to_string(n) + " waiting tasks");
}
BENCHMARK(BM_TweensAndTasksOneFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();

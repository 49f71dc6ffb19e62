// How long the action manager takes to advance a frame of running tweens, and whether a
// steady frame allocates (it should not: tween storage is pooled).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/tween/TweenManager.h"

// The counting operator new below hands out malloc'd memory; once inlined, g++ takes the
// matching free() for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::Ease;
using engine::LoopType;
using engine::TweenManager;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60;

// Runs a frame loop over whatever `tweens` holds, reporting allocations per frame.
void RunFrames(benchmark::State& state, TweenManager& tweens) {
    tweens.Update(kFrame, kFrame);  // first frame starts every tween (reads start values)
    const long before = g_allocations.load();
    for (auto _ : state) {
        tweens.Update(kFrame, kFrame);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.counters["tweens"] = static_cast<double>(tweens.Count());
}

// 1,000 float tweens on 1,000 targets, looping forever.
void BM_Advance1000FloatTweens(benchmark::State& state) {
    TweenManager tweens;
    std::vector<float> values(1000, 0.0f);
    for (float& v : values) {
        tweens
            .To(
                &v, [&v] { return v; }, [&v](float f) { v = f; }, 1.0f, 0.5f)
            .SetEase(Ease::OutQuad)
            .SetLoops(-1, LoopType::Yoyo);
    }
    RunFrames(state, tweens);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Advance1000FloatTweens);

// 1,000 position moves with a mix of curves, as when a board of tiles flies into place.
void BM_Advance1000MoveTweens(benchmark::State& state) {
    TweenManager tweens;
    std::vector<Vec2> positions(1000);
    const Ease eases[] = {Ease::OutBack, Ease::InOutSine, Ease::OutBounce, Ease::OutElastic};
    int i = 0;
    for (Vec2& p : positions) {
        tweens
            .To(
                &p, [&p] { return p; }, [&p](Vec2 v) { p = v; }, Vec2{540, 960}, 0.4f + 0.001f * i)
            .SetEase(eases[i % 4])
            .SetLoops(-1, LoopType::Restart);
        ++i;
    }
    RunFrames(state, tweens);
    benchmark::DoNotOptimize(positions.data());
}
BENCHMARK(BM_Advance1000MoveTweens);

// 200 looping sequences of five steps with callbacks (1,000 nested tweens).
void BM_Advance200Sequences(benchmark::State& state) {
    TweenManager tweens;
    std::vector<float> values(200, 0.0f);
    long calls = 0;
    for (float& v : values) {
        engine::Sequence s = tweens.CreateSequence(&v);
        for (int k = 1; k <= 5; ++k) {
            s.Append(tweens.To(
                &v, [&v] { return v; }, [&v](float f) { v = f; }, static_cast<float>(k), 0.1f));
            s.AppendCallback([&calls] { ++calls; });
        }
        s.SetLoops(-1, LoopType::Yoyo);
    }
    RunFrames(state, tweens);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_Advance200Sequences);

// Churn: 50 short tweens created each frame over 1,000 running ones; finished storage
// is reused, so the pool stops growing.
void BM_CreateAndFinishOver1000(benchmark::State& state) {
    TweenManager tweens;
    std::vector<float> values(1000, 0.0f);
    for (float& v : values) {
        tweens
            .To(
                &v, [&v] { return v; }, [&v](float f) { v = f; }, 1.0f, 0.5f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    float scratch[50] = {};
    tweens.Update(kFrame, kFrame);
    for (auto _ : state) {
        for (float& f : scratch) {
            tweens.To(
                &f, [&f] { return f; }, [&f](float v) { f = v; }, 1.0f, kFrame * 3);
        }
        tweens.Update(kFrame, kFrame);
    }
    state.counters["tweens"] = static_cast<double>(tweens.Count());
}
BENCHMARK(BM_CreateAndFinishOver1000);

// Killing one target's tweens among 1,000 (a node being destroyed).
void BM_KillOneTargetAmong1000(benchmark::State& state) {
    TweenManager tweens;
    std::vector<float> values(1000, 0.0f);
    for (float& v : values) {
        tweens
            .To(
                &v, [&v] { return v; }, [&v](float f) { v = f; }, 1.0f, 0.5f)
            .SetLoops(-1);
    }
    tweens.Update(kFrame, kFrame);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tweens.Kill(&state));  // no match: a full scan
    }
}
BENCHMARK(BM_KillOneTargetAmong1000);

}  // namespace

BENCHMARK_MAIN();

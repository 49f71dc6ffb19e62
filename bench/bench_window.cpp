// The game in a window, resting: a level board that nobody touches, run by the real
// windowed loop for ten seconds. It reports the process's CPU time as a share of one
// core, and the frames run and drawn a second. Run it on a display (or SDL's dummy one).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/driver/ScriptDriver.h"
#include "engine/EngineCore.h"
#include "engine/render/RenderBackend.h"

using namespace Brivane::Tessly;

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

Uint32 PushQuit(Uint32, void*) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

void BM_WindowRestingOnLevel(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("tessly-bench-window-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    CommandLine c;
    c.dataDir = dir;
    c.seed = 3;
    Game game(c);
    std::string error;
    if (!game.Init(&error)) return state.SkipWithError(error.c_str());
    engine::Engine& e = game.GetEngine();
    e.Step(0);
    game.Driver().Execute("wait 8");
    if (!game.Driver().Execute("start-level 9").value("ok", false)) return state.SkipWithError("no level");
    game.Driver().Execute("wait 4");
    for (auto _ : state) {
        const auto before = e.Counts();
        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        SDL_TimerID timer = SDL_AddTimer(10000, PushQuit, nullptr);
        e.RunWindowed();
        SDL_RemoveTimer(timer);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu0) / wall;
        state.counters["steps_per_s"] = double(e.Counts().steps - before.steps) / wall;
        state.counters["drawn_per_s"] = double(e.Counts().drawn - before.drawn) / wall;
    }
    state.SetLabel(e.Renderer() ? e.Renderer()->Name() : "");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WindowRestingOnLevel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();

// The whole game, headless on the virtual clock: start-up to the first interactive frame
// of the home screen (the designed waits pass on the virtual clock, so only the work of
// their frames counts), a tap that completes a triple, and one frame of the busiest level
// screen, its logic alone and drawn by the software renderer at 1080 x 1920.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/driver/ScriptDriver.h"
#include "engine/EngineCore.h"
#include "engine/render/Backends.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

using namespace Brivane::Tessly;

namespace {

std::filesystem::path Folder(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("tessly-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A started game before its first frame.
std::unique_ptr<Game> Init(const std::filesystem::path& data) {
    CommandLine c;
    c.headless = true;
    c.dataDir = data;
    c.seed = 3;
    auto game = std::make_unique<Game>(c);
    std::string error;
    if (!game->Init(&error)) return nullptr;
    return game;
}

std::unique_ptr<Game> Start(const std::filesystem::path& data) {
    auto game = Init(data);
    if (game) game->GetEngine().Step(0);
    return game;
}

bool HomeInteractive(const nlohmann::json& s) {
    return s.value("scene", "") == "MenuHome" && s.value("curtain", "") == "open" &&
           !s.value("loading", true);
}

// A returning player's folder (one level won), so start-up ends on the home screen.
std::filesystem::path ReturningPlayer() {
    static std::filesystem::path dir;
    if (dir.empty()) {
        dir = Folder("returning");
        if (const pid_t pid = fork(); pid == 0) {
            auto game = Start(dir);
            std::ostringstream out;
            if (game) RunAutoplay(*game, 1, out);
            game.reset();
            _exit(0);
        } else {
            waitpid(pid, nullptr, 0);
        }
    }
    return dir;
}

// CPU time of the calling thread so far: what the main thread itself spent, without the
// time it only waited (a headless frame waits for the jobs of other threads).
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What one start measured, sent from the child process.
struct StartupFigures {
    double seconds = -1;       // wall time to the interactive home screen
    double mainCpu = 0;        // the main thread's CPU time over the same stretch
    double longestSplash = 0;  // the main thread's longest frame while the splash plays
};

// Each start runs in a child process of its own: the game's managers live once a process.
void BM_StartupToHome(benchmark::State& state) {
    const auto data = ReturningPlayer();
    double mainCpu = 0, longestSplash = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) return state.SkipWithError("no pipe");
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            StartupFigures f;
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = ThreadCpuSeconds();
            auto game = Init(data);
            int frames = 0;
            while (game && frames < 6000) {
                const nlohmann::json s = game->Driver().State();
                if (HomeInteractive(s)) break;
                // The first frame applies the splash scene; the splash plays until the next scene.
                const bool splash = frames == 0 || s.value("scene", "") == "SplashScreen";
                const double before = ThreadCpuSeconds();
                game->GetEngine().Step(frames == 0 ? 0 : game->GetEngine().Options().fixedFrame);
                if (splash) f.longestSplash = std::max(f.longestSplash, ThreadCpuSeconds() - before);
                ++frames;
            }
            f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            f.mainCpu = ThreadCpuSeconds() - cpu0;
            if (!game || frames >= 6000) f.seconds = -1;
            [[maybe_unused]] ssize_t n = write(fds[1], &f, sizeof f);
            _exit(0);
        }
        close(fds[1]);
        StartupFigures f;
        const ssize_t n = read(fds[0], &f, sizeof f);
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        if (n != sizeof f || f.seconds < 0)
            return state.SkipWithError("the home screen never became interactive");
        state.SetIterationTime(f.seconds);
        mainCpu = std::max(mainCpu, f.mainCpu);
        longestSplash = std::max(longestSplash, f.longestSplash);
    }
    // The worst of the starts, in milliseconds.
    state.counters["main_cpu_ms"] = mainCpu * 1000;
    state.counters["longest_splash_frame_ms"] = longestSplash * 1000;
}
BENCHMARK(BM_StartupToHome)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The same start as a player's: the real binary from exec (loading and linking included) to
// the interactive home screen, asked through its driver on a pipe.
void BM_StartupFromExec(benchmark::State& state) {
    const auto data = ReturningPlayer();
    for (auto _ : state) {
        int toGame[2], fromGame[2];
        if (pipe(toGame) != 0 || pipe(fromGame) != 0) return state.SkipWithError("no pipe");
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(toGame[0], 0);
            dup2(fromGame[1], 1);
            close(toGame[1]);
            close(fromGame[0]);
            const std::string dir = data.string();
            execl(TESSLY_BIN, TESSLY_BIN, "--headless", "--script", "-", "--data-dir", dir.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toGame[0]);
        close(fromGame[1]);
        FILE* in = fdopen(fromGame[0], "r");
        double seconds = -1;
        char* line = nullptr;
        std::size_t cap = 0;
        for (int asks = 0; asks < 2000 && in; ++asks) {
            const std::string ask = "state\n";
            if (write(toGame[1], ask.data(), ask.size()) != static_cast<ssize_t>(ask.size())) break;
            if (getline(&line, &cap, in) < 0) break;
            const nlohmann::json s = nlohmann::json::parse(line, nullptr, false);
            if (!s.is_discarded() && HomeInteractive(s)) {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                break;
            }
            const std::string step = "wait 0.02\n";
            if (write(toGame[1], step.data(), step.size()) != static_cast<ssize_t>(step.size())) break;
            if (getline(&line, &cap, in) < 0) break;
        }
        const std::string quit = "quit\n";
        [[maybe_unused]] ssize_t n = write(toGame[1], quit.data(), quit.size());
        close(toGame[1]);
        std::free(line);
        if (in) fclose(in);
        waitpid(pid, nullptr, 0);
        if (seconds < 0) return state.SkipWithError("the home screen never became interactive");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupFromExec)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The shipped level with the most tiles.
int BusiestLevel(Game& game, int* tiles) {
    int best = 1;
    *tiles = 0;
    for (int level = 1; level <= 5000; ++level) {
        const nlohmann::json a = game.Driver().Execute("start-level " + std::to_string(level));
        if (!a.value("ok", false)) break;
        if (a.value("tiles", 0) > *tiles) {
            *tiles = a.value("tiles", 0);
            best = level;
        }
    }
    return best;
}

struct LevelFixture {
    std::filesystem::path data = Folder("level");
    std::unique_ptr<Game> game = Start(data);
    // Start-up runs to its end first, so its own first level does not replace ours.
    bool started = game && game->Driver().Execute("wait 8").value("ok", false);
    int tiles = 0;
    int level = game ? Busiest(*game, &tiles) : 0;
    // Found once a process: the scan starts every shipped level.
    static int Busiest(Game& game, int* tiles) {
        static int level = 0, count = 0;
        if (level == 0) level = BusiestLevel(game, &count);
        *tiles = count;
        return level;
    }
    // The scan leaves its game deep in a run of levels (a booster's guide may be waiting):
    // the measured level starts in a fresh game, as a player's would.
    LevelFixture() {
        if (!game) return;
        game.reset();
        std::filesystem::remove_all(data);
        game = Start(data);
        started = game && game->Driver().Execute("wait 8").value("ok", false);
    }
    ~LevelFixture() {
        game.reset();
        std::filesystem::remove_all(data);
    }
    bool Begin() {
        if (!game || !started) return false;
        return game->Driver().Execute("start-level " + std::to_string(level)).value("ok", false);
    }
};

void BM_LevelFrameLogic(benchmark::State& state) {
    LevelFixture f;
    if (!f.Begin()) {
        state.SkipWithError("no level");
        return;
    }
    engine::Engine& e = f.game->GetEngine();
    for (auto _ : state) e.Step(e.Options().fixedFrame);
    state.counters["tiles"] = f.tiles;
    state.counters["level"] = f.level;
}
BENCHMARK(BM_LevelFrameLogic)->Unit(benchmark::kMicrosecond);

// One frame of the level screen drawn at 1080 x 1920 by a software backend. `full`
// redraws the whole frame every time (as after any change that touches the whole
// screen); otherwise only what changed is drawn: on the resting board, its one looping
// sparkle. Without `step` the same frame is drawn again (nothing on screen changed).
void LevelFrame(benchmark::State& state, std::unique_ptr<engine::RenderBackend> backend, bool full,
                bool step = true) {
    LevelFixture f;
    if (!backend || !f.Begin()) {
        state.SkipWithError(backend ? "no level" : "no backend");
        return;
    }
    engine::Engine& e = f.game->GetEngine();
    engine::CanvasRenderer canvas(*backend, e.Res(), e.Loc());
    // The board is dealt and settled before the timing starts.
    for (int i = 0; i < 240; ++i) e.Step(e.Options().fixedFrame);
    int drawn = 0;
    for (auto _ : state) {
        if (step) e.Step(e.Options().fixedFrame);
        if (full) canvas.Invalidate();
        drawn += canvas.Draw(e.Roots(), e.CanvasSize(), engine::Color{0.08f, 0.1f, 0.16f, 1}) ? 1 : 0;
    }
    state.counters["quads"] = canvas.QuadsLastFrame();
    state.counters["tiles"] = f.tiles;
    state.counters["level"] = f.level;
    state.counters["drawn"] =
        double(drawn) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

std::unique_ptr<engine::RenderBackend> Software() {
    std::string error;
    return engine::CreateSoftwareBackend(1080, 1920, &error);
}

void BM_LevelFrameSoftware1080x1920(benchmark::State& state) {
    LevelFrame(state, Software(), true);
}
BENCHMARK(BM_LevelFrameSoftware1080x1920)->Unit(benchmark::kMillisecond);

void BM_LevelFrameResting1080x1920(benchmark::State& state) {
    LevelFrame(state, Software(), false);
}
BENCHMARK(BM_LevelFrameResting1080x1920)->Unit(benchmark::kMillisecond);

void BM_LevelFrameUnchanged1080x1920(benchmark::State& state) {
    LevelFrame(state, Software(), false, false);
}
BENCHMARK(BM_LevelFrameUnchanged1080x1920)->Unit(benchmark::kMillisecond);

// The same frame through SDL's own software renderer, the path the compositor replaced.
void BM_LevelFrameSdlSoftware1080x1920(benchmark::State& state) {
    std::string error;
    LevelFrame(state, engine::CreateSdlSoftwareBackend(1080, 1920, &error), true);
}
BENCHMARK(BM_LevelFrameSdlSoftware1080x1920)->Unit(benchmark::kMillisecond);

// Two twins go to the holder untimed; the third tap, which completes the triple, is timed.
void BM_TapWithMatch(benchmark::State& state) {
    LevelFixture f;
    if (!f.game || !f.started) {
        state.SkipWithError("no game");
        return;
    }
    ScriptDriver& d = f.game->Driver();
    int taps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int third = -1;
        // A deal the greedy taps lose before a triple is dealt again.
        for (int attempt = 0; attempt < 20 && third < 0; ++attempt) {
            if (!f.Begin()) {
                state.SkipWithError("no level");
                return;
            }
            // Greedy taps, untimed, until the next one completes a triple. A tap the board refuses
            // (the first level's guide accepts only the tile it points at) tries the next tile.
            for (int step = 0; step < 200 && third < 0; ++step) {
                d.Execute("wait 0.3");
                const nlohmann::json st = d.State();
                std::map<int, int> held;
                for (const auto& h : st["holder"]) ++held[h["tile"].get<int>()];
                std::vector<std::pair<int, int>> free;  // (held of its picture, cell)
                for (const auto& t : st["board"]) {
                    if (t["tile_state"] != "NORMAL") continue;
                    const int have = held[t["tile"].get<int>()];
                    if (have == 2) third = t["cell"].get<int>();
                    free.emplace_back(have, t["cell"].get<int>());
                }
                if (third >= 0) break;
                std::sort(free.begin(), free.end(), std::greater<>());
                bool tapped = false;
                for (const auto& [have, cell] : free)
                    if (!d.Execute("tap " + std::to_string(cell)).contains("error")) {
                        tapped = true;
                        break;
                    }
                if (!tapped) break;
            }
        }
        if (third < 0) {
            state.SkipWithError("no free triple on the board");
            return;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.Execute("tap " + std::to_string(third)));
        ++taps;
    }
    state.counters["taps"] = taps;
}
BENCHMARK(BM_TapWithMatch)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();

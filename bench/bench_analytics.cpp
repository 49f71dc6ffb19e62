// The main-thread cost of logging an event: the tracker's shared parameters and
// stamping, and the hand-over to the outbox's writer thread (delivering JSON lines to
// a temporary folder, or to a collector address nobody answers).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "analytics/AnalyticsService.h"
#include "analytics/OutboxTransport.h"
#include "analytics/TrackingManager.h"
#include "app/Session.h"
#include "engine/EngineCore.h"
#include "framework/EventDispatcher.h"

using namespace Brivane;

namespace {

std::filesystem::path Folder() {
    auto dir =
        std::filesystem::temp_directory_path() / ("tessly_bench_analytics_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A session over a temporary folder, its tracker told the service is ready.
struct BenchSession {
    BenchSession() : engine(Options()), session(engine, SessionOptionsIn(Folder() / "data")) {
        session.Bus().PostEvent(BVEventID::RemoteServiceInitSuccess);
    }
    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        return o;
    }
    static Tessly::SessionOptions SessionOptionsIn(const std::filesystem::path& dir) {
        Tessly::SessionOptions options;
        options.dataDir = dir;
        return options;
    }
    engine::Engine engine;
    Tessly::Session session;
};

void BM_LogEvent_File(benchmark::State& state) {
    auto file = Folder() / "lines.sqlite";
    std::filesystem::remove(file);
    BenchSession bench;
    bench.session.Analytics().Install(
        std::make_unique<OutboxTransport>(AnalyticsSettings{}, file, EventIdentity{"s", "d"}), {"s", "d"});
    auto& t = bench.session.Tracking();
    for (auto _ : state) t.LogEvent(TrackingEventName::LEVEL_START, TrackingEventParameterName::LEVEL, "12");
    bench.session.Analytics().Shutdown();
}
BENCHMARK(BM_LogEvent_File);

void BM_LogEventLevel_Outbox(benchmark::State& state) {
    AnalyticsSettings settings;
    settings.CollectorUrl = "http://127.0.0.1:9/events";
    settings.RetryInitialSeconds = 60;
    auto file = Folder() / "outbox.sqlite";
    std::filesystem::remove(file);
    BenchSession bench;
    bench.session.Analytics().Install(
        std::make_unique<OutboxTransport>(settings, file, EventIdentity{"s", "d"}), {"s", "d"});
    auto& t = bench.session.Tracking();
    for (auto _ : state) t.LogEventLevel(TrackingEventName::BOOSTER_POP_USE, {"location", "main_game"});
    bench.session.Analytics().Shutdown();
}
BENCHMARK(BM_LogEventLevel_Outbox);

}  // namespace

BENCHMARK_MAIN();

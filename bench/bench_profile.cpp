// What one save of a long-played record costs: serialise, encrypt and replace the file
// atomically, with the key already derived (it is derived once per process).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/Session.h"
#include "engine/EngineCore.h"
#include "profile/ProfileManager.h"

namespace fs = std::filesystem;
using namespace Brivane;
using namespace Brivane::Tessly;

namespace {

// 200 surprise-gift levels and a year of daily calendars with every day won.
UserDataModel LongPlayedRecord() {
    UserDataModel r;
    r.Level = 400;
    r.Coin = 12345;
    for (int i = 1; i <= 200; ++i) r.ListLevelSurpriseGift.push_back(i * 2);
    for (int i = 0; i < 300; ++i) r.ListTileID.push_back(i);
    for (int m = 1; m <= 12; ++m) {
        UserDailyLevelData month;
        month.Year = 2025;
        month.Month = m;
        for (int d = 1; d <= 31; ++d) {
            month.ListIDLevelDaily.push_back(50 + d);
            month.ListDailyCompleted.push_back("2025-" + std::string(m < 10 ? "0" : "") + std::to_string(m) +
                                               "-" + (d < 10 ? "0" : "") + std::to_string(d) + "T00:00:00");
        }
        r.DailyData.DailyLevelData.push_back(month);
    }
    for (int i = 0; i < 15; ++i) r.DecorateData.ListItemUnlocked.push_back({i, 3});
    for (int i = 0; i < 20; ++i)
        r.LuckyBoardData.ListItemLuckyBoard.push_back({i, i % 2 == 0, {i * 10.f, 5.f, 0}});
    return r;
}

void BM_ProfileSave(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("tessly-bench-profile-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    engine::EngineOptions o;
    o.headless = true;
    o.audio = false;
    o.assetRoots = {TESSLY_ASSETS_DIR};
    engine::Engine engine(o);
    // The shipped settings, so the one-off derivation is the real one.
    Tessly::SessionOptions options;
    options.dataDir = dir;
    auto session = std::make_unique<Tessly::Session>(engine, options);
    ProfileManager& profile = session->Profile();
    profile.Change(false, [](UserDataModel& r) { r = LongPlayedRecord(); });
    profile.WriteUserData();  // derives the key
    for (auto _ : state) benchmark::DoNotOptimize(profile.WriteUserData());
    profile.WriteNow();
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "user_data"));
    session.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

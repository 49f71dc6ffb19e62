// What saving costs: a record save with the key already derived (the common case), a load,
// the one-off key derivation at the shipped work factor, and a preference set; then what
// the thread that saves pays when the writer thread does the disk work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/DiskWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"

namespace fs = std::filesystem;

namespace {

fs::path BenchDir(const char* name) {
    auto dir = fs::temp_directory_path() / ("tessly-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    return dir;
}

// About the size of a well-played player record.
std::string Record() {
    std::string text = R"({"Point":120,"Coin":5400,"ListTileID":[)";
    for (int i = 0; i < 400; ++i) text += std::to_string(i) + ",";
    text += R"(0],"Level":321})";
    return text;
}

void BM_SaveWithDerivedKey(benchmark::State& state) {
    auto dir = BenchDir("save");
    engine::SaveStorage storage(dir, {"bench password", 100000});
    const std::string record = Record();
    storage.Save("user_data", "MyData", record);  // derives the key once
    for (auto _ : state) benchmark::DoNotOptimize(storage.Save("user_data", "MyData", record));
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveWithDerivedKey)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    auto dir = BenchDir("load");
    engine::SaveStorage storage(dir, {"bench password", 100000});
    storage.Save("user_data", "MyData", Record());
    for (auto _ : state) benchmark::DoNotOptimize(storage.Load("user_data", "MyData"));
    fs::remove_all(dir);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_FirstSaveDerivesKey(benchmark::State& state) {
    auto dir = BenchDir("derive");
    const std::string record = Record();
    for (auto _ : state) {
        engine::SaveStorage storage(dir, {"bench password", 100000});
        benchmark::DoNotOptimize(storage.Save("user_data", "MyData", record));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FirstSaveDerivesKey)->Unit(benchmark::kMillisecond);

void BM_PreferenceSetInt(benchmark::State& state) {
    auto dir = BenchDir("prefs");
    auto prefs = engine::PreferenceStore::InFolder(dir);
    int i = 0;
    for (auto _ : state) prefs.SetInt("earned_coin", ++i);
    fs::remove_all(dir);
}
BENCHMARK(BM_PreferenceSetInt)->Unit(benchmark::kMicrosecond);

// The caller's part of a save handed to the writer thread (saves that arrive while one
// waits join it, as they do in the game).
void BM_SaveThroughWriter(benchmark::State& state) {
    auto dir = BenchDir("save-writer");
    engine::DiskWriter writer;
    engine::SaveStorage storage(dir, {"bench password", 100000});
    storage.UseWriter(&writer);
    const std::string record = Record();
    storage.SaveLater("user_data", "MyData", record);
    storage.Flush();  // the key is derived
    for (auto _ : state) storage.SaveLater("user_data", "MyData", record);
    storage.Flush();
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveThroughWriter)->Unit(benchmark::kMicrosecond);

void BM_PreferenceSetIntThroughWriter(benchmark::State& state) {
    auto dir = BenchDir("prefs-writer");
    engine::DiskWriter writer;
    auto prefs = engine::PreferenceStore::InFolder(dir);
    prefs.UseWriter(&writer);
    int i = 0;
    for (auto _ : state) prefs.SetInt("earned_coin", ++i);
    prefs.Flush();
    fs::remove_all(dir);
}
BENCHMARK(BM_PreferenceSetIntThroughWriter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Shared runtime services.
#include "framework/GameServices.h"

#include <unistd.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/DiskWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/SingletonMono.h"

namespace Brivane {
namespace {
struct State {
    engine::Engine* engine = nullptr;
    std::filesystem::path dataDir;
    std::unique_ptr<engine::DiskWriter> writer;  // outlives the stores that write through it
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<engine::SaveStorage> saves;
};
State& S() {
    static State s;
    return s;
}
engine::SaveSettings TestSettings() {
    engine::SaveSettings s;
    s.password = "tessly-tests";
    s.iterations = 1000;
    return s;
}
}  // namespace

bool GameServices::Init(engine::Engine& engine, const std::filesystem::path& dataDir) {
    State& s = S();
    s.engine = &engine;
    s.dataDir = dataDir;
    SingletonRegistry::Bind(&engine);
    s.saves.reset();  // stores of an earlier start go before the writer they use
    s.prefs.reset();
    // Saves and preference writes go to one writer thread; the main thread never waits on
    // the disk but to go to the background or to quit.
    s.writer = std::make_unique<engine::DiskWriter>(&engine.MainThread());
    s.prefs = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::InFolder(dataDir));
    s.prefs->UseWriter(s.writer.get());
    std::optional<engine::SaveSettings> settings;
    if (auto text = engine.Res().LoadText("Settings/SaveStorage"))
        settings = engine::SaveSettings::FromText(*text, "Settings/SaveStorage");
    if (!settings) {
        engine::Log::Error("the save storage has no settings (assets Settings/SaveStorage): progress cannot be saved");
        s.saves = std::make_unique<engine::SaveStorage>(dataDir, engine::SaveSettings{});
        s.saves->UseWriter(s.writer.get());
        return false;
    }
    s.saves = std::make_unique<engine::SaveStorage>(dataDir, *settings);
    s.saves->UseWriter(s.writer.get());
    // The key's work factor is paid on a worker while the splash plays.
    s.saves->DeriveKeysAhead(&engine.MainThread());
    return true;
}

void GameServices::InitForTests(engine::Engine* engine, const std::filesystem::path& dataDir) {
    State& s = S();
    s.engine = engine;
    s.dataDir = dataDir;
    SingletonRegistry::Bind(engine);
    std::filesystem::create_directories(dataDir);
    s.prefs = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::InFolder(dataDir));
    s.saves = std::make_unique<engine::SaveStorage>(dataDir, TestSettings());
}

void GameServices::Shutdown() {
    State& s = S();
    s.saves.reset();
    s.prefs.reset();
    s.writer.reset();
    s.engine = nullptr;
}

engine::Engine* GameServices::Engine() { return S().engine; }

engine::PreferenceStore& GameServices::Prefs() {
    State& s = S();
    if (!s.prefs) s.prefs = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::InMemory());
    return *s.prefs;
}

engine::SaveStorage& GameServices::Saves() {
    State& s = S();
    if (!s.saves) {
        s.dataDir = std::filesystem::temp_directory_path() / ("tessly-unbound-" + std::to_string(::getpid()));
        s.saves = std::make_unique<engine::SaveStorage>(s.dataDir, TestSettings());
    }
    return *s.saves;
}

const std::filesystem::path& GameServices::DataDir() { return S().dataDir; }

}  // namespace Brivane

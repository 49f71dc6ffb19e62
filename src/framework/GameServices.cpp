// Shared runtime services.
#include "framework/GameServices.h"

#include <unistd.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/SingletonMono.h"

namespace Brivane {
namespace {
struct State {
    engine::Engine* engine = nullptr;
    std::filesystem::path dataDir;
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
    s.prefs = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::InFolder(dataDir));
    std::optional<engine::SaveSettings> settings;
    if (auto text = engine.Res().LoadText("Settings/SaveStorage"))
        settings = engine::SaveSettings::FromText(*text, "Settings/SaveStorage");
    if (!settings) {
        engine::Log::Error("the save storage has no settings (assets Settings/SaveStorage): progress cannot be saved");
        s.saves = std::make_unique<engine::SaveStorage>(dataDir, engine::SaveSettings{});
        return false;
    }
    s.saves = std::make_unique<engine::SaveStorage>(dataDir, *settings);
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

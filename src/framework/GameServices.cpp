// Shared runtime services: the view of the session's own.
#include "framework/GameServices.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"

namespace Brivane {
namespace {
// Keeps one process-wide record of the session's services and serves it through static accessors.
// Install overwrites the pointers and the folder together, and Shutdown is an Install of nulls.
// Only memoryPrefs is owned here.
struct State {
    engine::Engine* engine = nullptr;
    std::filesystem::path dataDir;
    engine::PreferenceStore* prefs = nullptr;
    engine::SaveStorage* saves = nullptr;
    std::unique_ptr<engine::PreferenceStore> memoryPrefs;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void GameServices::Install(engine::Engine* engine, engine::PreferenceStore* prefs, engine::SaveStorage* saves,
                           const std::filesystem::path& dataDir) {
    State& s = S();
    s.engine = engine;
    s.prefs = prefs;
    s.saves = saves;
    s.dataDir = dataDir;
}

// Leaves memoryPrefs alone, so a fallback store made earlier is served again with its values.
void GameServices::Shutdown() {
    Install(nullptr, nullptr, nullptr, {});
}

engine::Engine* GameServices::Engine() { return S().engine; }

engine::PreferenceStore& GameServices::Prefs() {
    State& s = S();
    if (s.prefs) return *s.prefs;
    // Made on first need and then kept, so references to it stay valid. Install does not copy its
    // values into the session's store.
    if (!s.memoryPrefs)
        s.memoryPrefs = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::InMemory());
    return *s.memoryPrefs;
}

engine::SaveStorage& GameServices::Saves() {
    State& s = S();
    // A reference cannot express "none", so this stops the process instead.
    if (!s.saves) {
        engine::Log::Error("[GameServices] the save storage is used before the session made it");
        std::abort();
    }
    return *s.saves;
}

const std::filesystem::path& GameServices::DataDir() { return S().dataDir; }

}  // namespace Brivane

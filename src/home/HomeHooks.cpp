// Defaults of the home screens' hooks: databases read from the shipped assets once.
#include "home/HomeHooks.h"

#include <memory>

#include "config/GameDatabase.h"
#include "config/GameManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "framework/GameServices.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Supplies the default hooks and keeps the two configuration records they read. Install fills all
// four hooks; the difficulty and chest hooks call accessors that load their record on first use
// through AssetLoader and keep it in a function static. The loader looks up the engine at each
// read rather than when it is made, so the hooks can be installed before an engine exists.
TextLoader AssetLoader() {
    return [](const std::string& path) -> std::optional<std::string> {
        engine::Engine* e = GameServices::Engine();
        if (!e) return std::nullopt;
        return e->Res().LoadText(path);
    };
}

const ListLevelDifficultConfig& DefaultDifficulty() {
    static std::unique_ptr<ListLevelDifficultConfig> s_config;
    if (!s_config) {
        auto loaded = LoadLevelDifficultConfig(AssetLoader(), 1);
        // A message is only logged; the record that came with it is still kept and used, so
        // callers always get a valid reference.
        if (!loaded.Message.empty()) engine::Log::Warning("[Home] " + loaded.Message);
        s_config = std::make_unique<ListLevelDifficultConfig>(std::move(loaded.Record));
    }
    return *s_config;
}

const ChestContentConfigDataModel& DefaultChestContent() {
    static std::unique_ptr<ChestContentConfigDataModel> s_config;
    if (!s_config) {
        auto loaded = LoadChestContentConfig(AssetLoader(), -1);
        if (!loaded.Message.empty()) engine::Log::Warning("[Home] " + loaded.Message);
        s_config = std::make_unique<ChestContentConfigDataModel>(std::move(loaded.Record));
    }
    return *s_config;
}

void Install(HomeHooks& h) {
    h.PlayGame = PlayLevelFromHome;
    h.GetDifficulty = [](int level) { return DefaultDifficulty().GetDifficulty(level); };
    h.ChestContent = []() -> const ChestContentConfigDataModel& { return DefaultChestContent(); };
    h.IsGoldenMode = [] { return ProfileManager::Instance().IsEnableGoldenMode(); };
}
}  // namespace

// The hooks are one shared object, filled on first use, and callers may replace its members
// through the returned reference.
HomeHooks& HomeHooks::Get() {
    static HomeHooks s_hooks = [] {
        HomeHooks h;
        Install(h);
        return h;
    }();
    return s_hooks;
}

// Overwrites the members in place, so references from Get stay valid. Records already loaded are
// kept.
void HomeHooks::Reset() { Install(Get()); }

void PlayLevelFromHome(const std::string& location) {
    engine::Log::Info("[Home] play level " + std::to_string(ProfileManager::Instance().Level()) + " from " +
                      location);
    GameManager::Instance().PlayGame(location);
}

}  // namespace Brivane::Tessly

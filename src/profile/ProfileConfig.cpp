// The profile's configuration sources and their fallbacks.
#include "profile/ProfileConfig.h"

#include <memory>

#include "config/GameDatabase.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "framework/GameServices.h"

namespace Brivane::Tessly {
namespace {

// An empty source means that the matching fallback answers.
struct Sources {
    ProfileConfig::ChestContentSource chest;
    ProfileConfig::RemoteConfigSource remote;
    std::unique_ptr<ChestContentConfigDataModel> fallbackChest;
    RemoteConfigDataModel fallbackRemote;
};

Sources& S() {
    // Built on first use, so a source can be installed from any start-up code without depending on
    // the order of static initialisation.
    static Sources s;
    return s;
}

const ChestContentConfigDataModel& FallbackChest() {
    Sources& s = S();
    // The first load is kept until Reset, whatever it produced, so later calls neither read the
    // file nor log again.
    if (s.fallbackChest) return *s.fallbackChest;
    TextLoader loader = [](const std::string& path) -> std::optional<std::string> {
        // The engine is looked up when the loader runs; without one the loader reports no text,
        // and the record that LoadChestContentConfig returns for that case is used.
        engine::Engine* engine = GameServices::Engine();
        if (!engine) return std::nullopt;
        return engine->Res().LoadText(path);
    };
    auto loaded = LoadChestContentConfig(loader, -1);
    if (!loaded.Message.empty()) engine::Log::Warning("[ProfileManager] " + loaded.Message);
    s.fallbackChest = std::make_unique<ChestContentConfigDataModel>(std::move(loaded.Record));
    return *s.fallbackChest;
}

}  // namespace

void ProfileConfig::SetChestContentSource(ChestContentSource source) {
    S().chest = std::move(source);
}

void ProfileConfig::SetRemoteConfigSource(RemoteConfigSource source) {
    S().remote = std::move(source);
}

void ProfileConfig::Reset() {
    Sources& s = S();
    s.chest = nullptr;
    s.remote = nullptr;
    // References handed out earlier by FallbackChest dangle after this, so callers must not hold
    // them across a Reset.
    s.fallbackChest.reset();
    s.fallbackRemote = RemoteConfigDataModel{};
}

const ChestContentConfigDataModel& ProfileConfig::ChestContentConfig() {
    Sources& s = S();
    // The source's reference is passed straight on, so the record it refers to must outlive the
    // callers' use of it.
    return s.chest ? s.chest() : FallbackChest();
}

const RemoteConfigDataModel& ProfileConfig::RemoteConfigData() {
    Sources& s = S();
    return s.remote ? s.remote() : s.fallbackRemote;
}

}  // namespace Brivane::Tessly

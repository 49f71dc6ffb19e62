// Build settings: reading the settings file, the frame-rate and screen rules, and the
// developers' debug record.
#include "config/BVGameConfig.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/storage/SaveStorage.h"

namespace Brivane {
namespace {

// Turns the shipped settings text into the build's frame rate, logging and debug state. OnCreated
// drives it: it reads the text, copies the remote-wait values, asks the display for its refresh
// rate, resolves the debug switch, and last loads the debug record, which depends on that switch.
// Loading and saving that record both go through the storage that SaveSetting hands out. The log
// switch is static and outlives this object, so OnDestroy turns it back on.
constexpr std::string_view kTag = "[BVGameConfig] ";

}  // namespace

int BVGameConfig::TargetFrameRate(int refreshRateHz) {
    // A rate of 0, left when no display could be asked, gives 60, and so does 59; 144 stays 144.
    return refreshRateHz > 60 ? refreshRateHz : 60;
}

GameConfigSettings BVGameConfig::ReadSettings(const std::optional<std::string>& text) {
    if (!text) {
        engine::Log::Warning(std::string(kTag) + SETTINGS_PATH + " is missing; using the built-in settings");
        return {};
    }
    auto parsed = engine::ReadRecord<GameConfigSettings>(*text, SETTINGS_PATH);
    if (!parsed) {
        engine::Log::Warning(std::string(kTag) + parsed.Error() + "; using the built-in settings");
        return {};
    }
    return std::move(parsed).Value();
}

engine::SaveStorage& BVGameConfig::SaveSetting() const {
    return m_saves;
}

void BVGameConfig::OnCreated() {
    engine::Engine* engine = GetEngine();
    std::optional<std::string> text = engine ? engine->Res().LoadText(SETTINGS_PATH) : std::nullopt;
    const GameConfigSettings settings = ReadSettings(text);
    IsWaitRemoteConfigLoaded = settings.IsWaitRemoteConfigLoaded;
    TimeWaitLoadRemoteConfig = settings.TimeWaitLoadRemoteConfig;

    // Frame rate and the screen: only where there is a display to ask.
    int refresh = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0) refresh = mode.refresh_rate;
        SDL_DisableScreenSaver();
    }
    m_targetFrameRate = TargetFrameRate(refresh);
    if (engine) engine->SetTargetFrameRate(m_targetFrameRate);

    // Has to be settled before LoadDebugConfig, which returns at once while IsDebugMode is false.
    IsDebugMode = ResolveDebugMode(settings.IsDebugMode, IS_DEVELOPER_BUILD);
    // Outside debug mode the log keeps only warnings and errors.
    engine::Log::SetEnabled(IsDebugMode);
    LoadDebugConfig();
}

void BVGameConfig::OnDestroy() {
    engine::Log::SetEnabled(true);
    PersistentManager::OnDestroy();
}

bool BVGameConfig::LoadDebugConfig() {
    if (!IsDebugMode) return false;
    engine::SaveStorage& saves = SaveSetting();
    // Reset first, so a call that finds no usable file does not keep values from an earlier load.
    DebugConfig = BVDebugDataModel{};
    if (saves.Exists(DEBUG_DATA)) {
        engine::LoadResult loaded = saves.Load(DEBUG_DATA, engine::SaveStorage::kDefaultKey);
        std::string error = loaded.message;
        if (loaded.Ok()) {
            auto parsed = engine::ReadRecord<BVDebugDataModel>(loaded.value, DEBUG_DATA);
            if (parsed) {
                DebugConfig = std::move(parsed).Value();
                // An error left non-empty deletes the file below, so a successful parse clears
                // whatever message came with the load.
                error.clear();
            } else {
                error = parsed.Error();
            }
        } else if (error.empty()) {
            error = "no debug record in the file";
        }
        if (!error.empty()) {
            engine::Log::Warning(std::string(kTag) + "the debug record does not read (" + error +
                                 "); starting a fresh one");
            saves.DeleteFile(DEBUG_DATA);
        }
    }
    // Reached with or without a file, so a missing or just deleted record is written again.
    SaveDebugConfig();
    return true;
}

bool BVGameConfig::SaveDebugConfig() const {
    if (!IsDebugMode) return false;
    SaveSetting().SaveLater(DEBUG_DATA, engine::SaveStorage::kDefaultKey, engine::WriteRecord(DebugConfig));
    return true;
}

}  // namespace Brivane

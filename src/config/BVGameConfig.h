// The build's own settings: how long start-up waits for the remote settings, the
// debug switch with the developers' debug record, the frame-rate rule and the screen
// that never sleeps. Read from "Settings/GameConfig"; the debug switch is forced off
// unless the game was built as a developer build (TESSLY_DEVELOPER).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/JsonRecord.h"
#include "framework/PersistentManager.h"

namespace engine {
class SaveStorage;
}

namespace Brivane {

// What a developer sets on the debug panel; kept in the save file "debug_data".
class BVDebugDataModel {
  public:
    std::int32_t CurrentLevel = 0;
    std::int32_t VersionData = 1;
    std::int32_t TileSet = 0;
    bool UseNewData = true;
    bool UnlimitedLife = true;
    bool ForceDisplayRewardBooster = true;
    std::int32_t BoosterShuffleCount = 0;
    std::int32_t BoosterUndoCount = 0;
    std::int32_t BoosterPopCount = 0;
    std::int32_t BoosterExtraSlotCount = 0;
    std::int32_t BoosterAutoSelecCount = 0;
    bool IsSkipAds = false;
    bool IsAutoPlay = false;
    bool DisableUI = false;
    std::string CurrentCountry;

    bool operator==(const BVDebugDataModel&) const = default;
    ENGINE_RECORD(BVDebugDataModel, CurrentLevel, VersionData, TileSet, UseNewData, UnlimitedLife,
                  ForceDisplayRewardBooster, BoosterShuffleCount, BoosterUndoCount, BoosterPopCount,
                  BoosterExtraSlotCount, BoosterAutoSelecCount, IsSkipAds, IsAutoPlay, DisableUI,
                  CurrentCountry)
};

// The settings file's members (JSON keys = field names); missing ones keep these values.
struct GameConfigSettings {
    bool IsWaitRemoteConfigLoaded = true;
    float TimeWaitLoadRemoteConfig = 5.0f;
    bool IsDebugMode = false;

    ENGINE_RECORD(GameConfigSettings, IsWaitRemoteConfigLoaded, TimeWaitLoadRemoteConfig, IsDebugMode)
};

class BVGameConfig : public PersistentManager {
  public:
    static constexpr const char* SETTINGS_PATH = "Settings/GameConfig";
    static constexpr const char* DEBUG_DATA = "debug_data";
#ifdef TESSLY_DEVELOPER
    static constexpr bool IS_DEVELOPER_BUILD = true;
#else
    static constexpr bool IS_DEVELOPER_BUILD = false;
#endif

    // The debug record is kept in `saves`.
    explicit BVGameConfig(engine::SaveStorage& saves) : m_saves(saves) {}

    bool IsWaitRemoteConfigLoaded = true;
    float TimeWaitLoadRemoteConfig = 5.0f;  // seconds
    bool IsDebugMode = false;
    BVDebugDataModel DebugConfig;

    bool IsSkipAds() const {
        return IsDebugMode && DebugConfig.IsSkipAds;
    }
    // The save storage every saved file of the game goes through, with its shared settings.
    engine::SaveStorage& SaveSetting() const;

    // 60 frames a second, or the screen's refresh rate when it is faster.
    static int TargetFrameRate(int refreshRateHz);
    int TargetFrameRateInUse() const {
        return m_targetFrameRate;
    }

    // The settings file's text read into settings; defaults (and a warning) when the
    // text is missing or does not read.
    static GameConfigSettings ReadSettings(const std::optional<std::string>& text);
    // The debug switch as a build of this kind has it.
    static bool ResolveDebugMode(bool fromSettings, bool developerBuild) {
        return developerBuild && fromSettings;
    }

    // Reads "debug_data" into DebugConfig (a fresh record when it is missing; an
    // unreadable one is deleted and replaced) and writes it back. Only in debug mode;
    // otherwise the file is neither read nor written. Returns whether it ran.
    bool LoadDebugConfig();
    // Writes DebugConfig to "debug_data" (debug mode only).
    bool SaveDebugConfig() const;

  protected:
    void OnCreated() override;
    void OnDestroy() override;

  private:
    engine::SaveStorage& m_saves;
    int m_targetFrameRate = 60;
};

}  // namespace Brivane

// The application-level manager: owns the remote settings record and the configuration
// databases for the life of the process, starts the player's level from any screen,
// keeps the back-key stack and the vibration preference, and answers which collection
// chest is being filled and whether golden mode is open.
//
// Lives, the player's level and the other facts of the layers above come in through
// IGameManagerHost, which the app implements.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/ChestContentConfigDataModel.h"
#include "config/ChestGiftDataModel.h"
#include "config/GameDatabase.h"
#include "config/GoldenTileQuestConfigDataModel.h"
#include "config/IGameManagerHost.h"
#include "config/ListLevelDifficultConfig.h"
#include "config/LuckyBoardConfig.h"
#include "config/RemoteConfigDataModelHolder.h"
#include "config/SurpriseGiftConfigDataModel.h"
#include "engine/platform/Haptics.h"
#include "framework/PersistentManager.h"

namespace engine {
class PreferenceStore;
class SaveStorage;
}  // namespace engine

namespace Brivane {
class BVGameConfig;
class TrackingManager;
class UILoadingSceneController;
}  // namespace Brivane

namespace Brivane::Tessly {

class GameManager : public PersistentManager {
  public:
    static constexpr const char* VIBRATION_STATUS = "vibration_status";
    static constexpr const char* REMOTE_CONFIG_PATH = "RemoteConfigData";  // saved copy and shipped resource
    static constexpr const char* LIFE_EMPTY = "life_empty";

    // A back-key action; actions are told apart by identity (see MakeButtonBackAction).
    using ButtonBackAction = std::shared_ptr<const std::function<void()>>;
    static ButtonBackAction MakeButtonBackAction(std::function<void()> action);

    GameManager(engine::PreferenceStore& prefs, engine::SaveStorage& saves, BVGameConfig& buildConfig,
                TrackingManager& tracking, UILoadingSceneController& curtain, IGameManagerHost& host);

    ChestGiftDataModel ChestGiftConfig;
    ChestContentConfigDataModel ChestContentConfig;
    SurpriseGiftConfigDataModel SurpriseGiftConfig;
    std::optional<Tessly::LuckyBoardConfig> LuckyBoardConfig;  // none until loaded
    ListLevelDifficultConfig LevelDifficultConfig;
    bool IsPlayingDailyMode = false;

    // Start-up: consent, the stored remote settings, vibration, the databases, and a
    // handler that clears the back-key stack after every scene load.
    void InitializeTessly();
    // Starts the player's current level; `location` is not used.
    void PlayGame(std::string_view location = {});
    // Opens golden mode from the golden quest's first level on; writes it to the record.
    bool CheckIsOpenGoldenMap();

    // Remote settings. The getter loads the local copy first when none is held.
    RemoteConfigDataModel& RemoteConfigData();
    void LoadLocalRemoteConfig();
    void UpdateNewRemoteconfig(const RemoteConfigDataModel& record, bool isSaveFile);
    const nlohmann::json& LocalizeSupport() const { return m_remoteConfigData.LocalizeSupport(); }

    // Databases.
    void LoadChestContentConfig(bool isForceDefault);
    void LoadChestGiftConfig();
    void LoadGoldenTileQuestConfig();
    void LoadSurpriseGiftConfig();
    void LoadLuckyBoardConfig();
    void LoadLevelDifficultConfig();
    // The collection chest being filled, or nullptr once every step has been claimed.
    const ChestContentBlockStep* GetCurrentChestContent() const;
    const GoldenTileQuestConfigDataModel& GoldenTilesData() const { return m_goldenTilesData; }
    int GoldenItemDuration() const { return m_goldenTilesData.TargetQuestDurationAsDay; }
    // The golden quest step for a stored step index: past the last step (or below 0)
    // the quest starts over from its first step. -1 when the quest has no steps.
    int NormalizeGoldenQuestIndex(int index) const;
    const GoldenTileQuestStep* GetGoldenQuestStep(int index) const;
    // Difficulty of the player's current level.
    LevelDifficulty CurrentLevelDifficulty() const;

    // Back key.
    void AddButtonBackAction(ButtonBackAction action);
    void RemoveButtonBackAction(const ButtonBackAction& action = nullptr);
    void ExcuteButtonBackAction();
    void ClearButtonBackAction() { m_executionQueue.clear(); }
    void ButtonBackControl();
    std::size_t ButtonBackCount() const { return m_executionQueue.size(); }

    // Vibration.
    bool IsVibration() const { return m_isVibration; }
    void OnTriggerVibration();
    bool ChangeViabrtionSetting();
    engine::Haptics& GetHaptics();
    void SetHaptics(std::unique_ptr<engine::Haptics> haptics);

    // Text resources by path, from the engine's asset folders.
    TextLoader AssetLoader() const;

    ~GameManager() override;

  protected:
    void OnCreated() override;
    void Update(float deltaTime) override;

  private:
    int PlayerLevel() const;
    // Debug build settings when debug mode is on, else nothing.
    bool DebugUnlimitedLife() const;
    std::optional<int> DebugTileSet() const;
    std::optional<int> DebugVersionData() const;

    engine::PreferenceStore& m_prefs;
    engine::SaveStorage& m_saves;
    BVGameConfig& m_buildConfig;
    TrackingManager& m_tracking;
    UILoadingSceneController& m_curtain;
    IGameManagerHost& m_host;
    // Shared with the scene-load listener, which may outlive the manager.
    std::shared_ptr<GameManager*> m_self = std::make_shared<GameManager*>(this);
    GoldenTileQuestConfigDataModel m_goldenTilesData;
    RemoteConfigDataModelHolder m_remoteConfigData;
    std::deque<ButtonBackAction> m_executionQueue;  // the top is the front
    bool m_isVibration = true;
    bool m_sceneHandlerRegistered = false;
    std::unique_ptr<engine::Haptics> m_haptics;
};

}  // namespace Brivane::Tessly

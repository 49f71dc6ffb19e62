// The game manager: start-up of the tile game, level start, records, back key and
// vibration.
#include "config/GameManager.h"

#include "analytics/TrackingManager.h"
#include "config/BVGameConfig.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/GameServices.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"

namespace Brivane::Tessly {
namespace {

constexpr std::string_view kTag = "[GameManager] ";

template <class T>
T Take(LoadedDatabase<T> loaded) {
    return std::move(loaded.Record);
}

}  // namespace

GameManagerHooks& GameManager::Hooks() {
    static GameManagerHooks hooks;
    return hooks;
}

GameManager::ButtonBackAction GameManager::MakeButtonBackAction(std::function<void()> action) {
    return std::make_shared<const std::function<void()>>(std::move(action));
}

GameManager::~GameManager() = default;

void GameManager::InitSingleton() {
    m_isVibration = GameServices::Prefs().GetInt(VIBRATION_STATUS, 1) == 1;
}

// ---- Start-up ----

void GameManager::InitializeTessly() {
    if (Hooks().InitConsent) Hooks().InitConsent(false);
    LoadLocalRemoteConfig();
    m_isVibration = GameServices::Prefs().GetInt(VIBRATION_STATUS, 1) == 1;
    LoadChestGiftConfig();
    LoadGoldenTileQuestConfig();
    LoadSurpriseGiftConfig();
    LoadLuckyBoardConfig();
    LoadLevelDifficultConfig();
    if (!m_sceneHandlerRegistered) {
        if (engine::Engine* engine = SingletonRegistry::BoundEngine()) {
            m_sceneHandlerRegistered = true;
            // Looks the manager up at each load, so a manager made again later is the one cleared.
            engine->Scenes().AddActivatedListener([](int) {
                if (GameManager* manager = GameManager::InstanceIfExists()) manager->ClearButtonBackAction();
            });
        }
    }
}

// ---- Level start ----

int GameManager::PlayerLevel() const {
    const int level = Hooks().CurrentLevel ? Hooks().CurrentLevel() : 1;
    return level < 0 ? 1 : level;
}

bool GameManager::DebugUnlimitedLife() const {
    const BVGameConfig* config = BVGameConfig::InstanceIfExists();
    return config && config->IsDebugMode && config->DebugConfig.UnlimitedLife;
}

std::optional<int> GameManager::DebugTileSet() const {
    const BVGameConfig* config = BVGameConfig::InstanceIfExists();
    if (config && config->IsDebugMode) return config->DebugConfig.TileSet;
    return std::nullopt;
}

std::optional<int> GameManager::DebugVersionData() const {
    const BVGameConfig* config = BVGameConfig::InstanceIfExists();
    if (config && config->IsDebugMode) return config->DebugConfig.VersionData;
    return std::nullopt;
}

void GameManager::PlayGame(std::string_view /*location*/) {
    const GameManagerHooks& hooks = Hooks();
    const int life = hooks.GetLife ? hooks.GetLife() : 0;
    const bool unlimited = hooks.IsUnlimitedLife && hooks.IsUnlimitedLife();
    if (life <= 0 && !unlimited) {
        if (hooks.OpenLifeRefill) {
            hooks.OpenLifeRefill(LIFE_EMPTY);
        } else {
            engine::Log::Warning(std::string(kTag) + "no lives left and no refill dialog to open");
        }
        return;
    }
    if (!DebugUnlimitedLife() && hooks.DecreaseLife) hooks.DecreaseLife();
    UILoadingSceneController::Instance().LoadScene(SceneID::MainGame);
    TrackingManager::Instance().LogLevelStart(PlayerLevel());
}

bool GameManager::CheckIsOpenGoldenMap() {
    const bool open = PlayerLevel() >= m_goldenTilesData.FirstLevelToShow;
    if (Hooks().SetIsEnableGoldenMode) Hooks().SetIsEnableGoldenMode(open);
    return open;
}

// ---- Remote settings ----

RemoteConfigDataModel& GameManager::RemoteConfigData() {
    if (!m_remoteConfigData.HasRecord()) LoadLocalRemoteConfig();
    return m_remoteConfigData.Current();
}

void GameManager::LoadLocalRemoteConfig() {
    if (m_remoteConfigData.HasRecord()) return;
    std::optional<std::string> stored;
    engine::SaveStorage& saves = GameServices::Saves();
    if (saves.Exists(REMOTE_CONFIG_PATH)) {
        engine::LoadResult loaded = saves.Load(REMOTE_CONFIG_PATH, engine::SaveStorage::kDefaultKey);
        if (loaded.Ok()) {
            stored = std::move(loaded.value);
        } else {
            engine::Log::Warning(std::string(kTag) + "the saved remote settings do not read (" +
                                 (loaded.message.empty() ? "no entry" : loaded.message) +
                                 "); using the shipped settings");
        }
    }
    std::optional<std::string> shipped = AssetLoader()(REMOTE_CONFIG_PATH);
    m_remoteConfigData.SetSetupConfigHook(Hooks().SetupConfig);
    m_remoteConfigData.LoadLocalRemoteConfig(stored, shipped);
}

void GameManager::UpdateNewRemoteconfig(const RemoteConfigDataModel& record, bool isSaveFile) {
    m_remoteConfigData.SetSetupConfigHook(Hooks().SetupConfig);
    std::optional<std::string> text = m_remoteConfigData.UpdateNewRemoteconfig(record, isSaveFile);
    if (!text) return;
    GameServices::Saves().SaveLater(
        REMOTE_CONFIG_PATH, engine::SaveStorage::kDefaultKey, *text, [](bool written) {
            if (!written)
                engine::Log::Warning(std::string(kTag) +
                                     "the remote settings could not be saved for the next start");
        });
}

// ---- Databases ----

TextLoader GameManager::AssetLoader() const {
    return [](const std::string& path) -> std::optional<std::string> {
        engine::Engine* engine = SingletonRegistry::BoundEngine();
        if (!engine) return std::nullopt;
        return engine->Res().LoadText(path);
    };
}

void GameManager::LoadChestContentConfig(bool isForceDefault) {
    const int tileSet = DebugTileSet().value_or(RemoteConfigData().TileSetConfig);
    ChestContentConfig = Take(Tessly::LoadChestContentConfig(AssetLoader(), tileSet));
    if (isForceDefault && Hooks().ForceDefaultData) Hooks().ForceDefaultData();
}

void GameManager::LoadChestGiftConfig() {
    ChestGiftConfig = Take(Tessly::LoadChestGiftConfig(AssetLoader()));
}

void GameManager::LoadGoldenTileQuestConfig() {
    m_goldenTilesData = Take(Tessly::LoadGoldenTileQuestConfig(AssetLoader()));
}

void GameManager::LoadSurpriseGiftConfig() {
    SurpriseGiftConfig = Take(Tessly::LoadSurpriseGiftConfig(AssetLoader()));
}

void GameManager::LoadLuckyBoardConfig() {
    auto loaded = Tessly::LoadLuckyBoardConfig(AssetLoader());
    if (loaded.FromAsset) {
        LuckyBoardConfig = std::move(loaded.Record);
    } else {
        LuckyBoardConfig.reset();
    }
}

void GameManager::LoadLevelDifficultConfig() {
    const int version = DebugVersionData().value_or(RemoteConfigData().VersionLevelData);
    LevelDifficultConfig = Take(Tessly::LoadLevelDifficultConfig(AssetLoader(), version));
}

const ChestContentBlockStep* GameManager::GetCurrentChestContent() const {
    const int index = Hooks().CurrentChestContentIndex ? Hooks().CurrentChestContentIndex() : 1;
    return ChestContentConfig.GetStepByIndex(index);
}

int GameManager::NormalizeGoldenQuestIndex(int index) const {
    const int count = static_cast<int>(m_goldenTilesData.ListGoldenTileQuestSteps.size());
    if (count == 0) return -1;
    return index < 0 || index >= count ? 0 : index;
}

const GoldenTileQuestStep* GameManager::GetGoldenQuestStep(int index) const {
    const int i = NormalizeGoldenQuestIndex(index);
    return i < 0 ? nullptr : &m_goldenTilesData.ListGoldenTileQuestSteps[static_cast<std::size_t>(i)];
}

LevelDifficulty GameManager::CurrentLevelDifficulty() const {
    return LevelDifficultConfig.GetDifficulty(PlayerLevel());
}

// ---- Back key ----

void GameManager::Update(float /*deltaTime*/) {
    ButtonBackControl();
}

void GameManager::ButtonBackControl() {
    engine::Engine* engine = SingletonRegistry::BoundEngine();
    if (engine && engine->GetInput().GetBackKeyDown()) ExcuteButtonBackAction();
}

void GameManager::AddButtonBackAction(ButtonBackAction action) {
    if (action) m_executionQueue.push_front(std::move(action));
}

void GameManager::RemoveButtonBackAction(const ButtonBackAction& action) {
    if (m_executionQueue.empty()) return;
    if (!action) {
        m_executionQueue.pop_front();
        return;
    }
    for (auto it = m_executionQueue.begin(); it != m_executionQueue.end(); ++it) {
        if (*it == action) {
            m_executionQueue.erase(it);
            return;
        }
    }
}

void GameManager::ExcuteButtonBackAction() {
    if (m_executionQueue.empty()) return;
    ButtonBackAction top = std::move(m_executionQueue.front());
    m_executionQueue.pop_front();
    if (top && *top) (*top)();
}

// ---- Vibration ----

engine::Haptics& GameManager::GetHaptics() {
    if (!m_haptics) m_haptics = engine::CreateDesktopHaptics();
    return *m_haptics;
}

void GameManager::SetHaptics(std::unique_ptr<engine::Haptics> haptics) {
    m_haptics = std::move(haptics);
}

void GameManager::OnTriggerVibration() {
    if (m_isVibration) GetHaptics().LightImpact();
}

bool GameManager::ChangeViabrtionSetting() {
    m_isVibration = !m_isVibration;
    GameServices::Prefs().SetInt(VIBRATION_STATUS, m_isVibration ? 1 : 0);
    return m_isVibration;
}

}  // namespace Brivane::Tessly

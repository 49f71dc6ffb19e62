// The game manager: start-up of the tile game, level start, records, back key and
// vibration.
#include "config/GameManager.h"

#include "analytics/TrackingManager.h"
#include "config/BVGameConfig.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/resource/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"

namespace Brivane::Tessly {
namespace {

// Ties the game's settings, databases and player actions together, asking the host for lives and
// levels and reporting back to it. InitializeTessly loads the remote settings before the
// databases, because the debug record or those settings choose the version of some of them. Each
// database load goes through AssetLoader and replaces the held record, which the query methods
// then read. Back-key actions form a stack that Update polls once per call and that a scene
// activation empties.
constexpr std::string_view kGameManagerTag = "[GameManager] ";

// Keeps only the record; path and message are dropped, since the loaders have already logged what
// went wrong.
template <class T>
T Take(LoadedDatabase<T> loaded) {
    return std::move(loaded.Record);
}

}  // namespace

GameManager::GameManager(engine::PreferenceStore& prefs, engine::SaveStorage& saves,
                         BVGameConfig& buildConfig, TrackingManager& tracking,
                         UILoadingSceneController& curtain, IGameManagerHost& host)
    : m_prefs(prefs),
      m_saves(saves),
      m_buildConfig(buildConfig),
      m_tracking(tracking),
      m_curtain(curtain),
      m_host(host) {}

GameManager::ButtonBackAction GameManager::MakeButtonBackAction(std::function<void()> action) {
    // Function objects cannot be compared, so the shared pointer serves as the identity. Two calls
    // with the same function give two different actions; keep the returned one to remove it later.
    return std::make_shared<const std::function<void()>>(std::move(action));
}

// Empties the shared slot, so a scene listener still registered with the engine finds null and
// does nothing.
GameManager::~GameManager() {
    *m_self = nullptr;
}

void GameManager::OnCreated() {
    // With nothing stored vibration is on; a stored value other than 1 turns it off.
    m_isVibration = m_prefs.GetInt(VIBRATION_STATUS, 1) == 1;
}

// ---- Start-up ----

void GameManager::InitializeTessly() {
    m_host.InitConsent(false);
    LoadLocalRemoteConfig();
    m_isVibration = m_prefs.GetInt(VIBRATION_STATUS, 1) == 1;
    LoadChestGiftConfig();
    LoadGoldenTileQuestConfig();
    LoadSurpriseGiftConfig();
    LoadLuckyBoardConfig();
    LoadLevelDifficultConfig();
    // Keeps a repeated start-up from adding a second listener. Without an engine the flag stays
    // false, so a later call can still register.
    if (!m_sceneHandlerRegistered) {
        if (engine::Engine* engine = GetEngine()) {
            m_sceneHandlerRegistered = true;
            // The listener outlives a manager that goes before the engine.
            engine->Scenes().AddActivatedListener([self = m_self](int) {
                if (GameManager* manager = *self) manager->ClearButtonBackAction();
            });
        }
    }
}

// ---- Level start ----

int GameManager::PlayerLevel() const {
    const int level = m_host.CurrentLevel();
    // Only a negative level is replaced: -1 becomes 1, while 0 is passed on as 0.
    return level < 0 ? 1 : level;
}

bool GameManager::DebugUnlimitedLife() const {
    const BVGameConfig* config = &m_buildConfig;
    return config && config->IsDebugMode && config->DebugConfig.UnlimitedLife;
}

std::optional<int> GameManager::DebugTileSet() const {
    const BVGameConfig* config = &m_buildConfig;
    if (config && config->IsDebugMode) return config->DebugConfig.TileSet;
    return std::nullopt;
}

std::optional<int> GameManager::DebugVersionData() const {
    const BVGameConfig* config = &m_buildConfig;
    if (config && config->IsDebugMode) return config->DebugConfig.VersionData;
    return std::nullopt;
}

void GameManager::PlayGame(std::string_view /*location*/) {
    const int life = m_host.GetLife();
    const bool unlimited = m_host.IsUnlimitedLife();
    // With no lives left and no unlimited period, only the refill opens: no life is taken, no
    // scene is loaded and no level start is logged.
    if (life <= 0 && !unlimited) {
        m_host.OpenLifeRefill(LIFE_EMPTY);
        return;
    }
    // The debug switch is asked only after the check above, so it spares the life but does not let
    // a player with none through.
    if (!DebugUnlimitedLife()) m_host.DecreaseLife();
    m_curtain.LoadScene(SceneID::MainGame);
    m_tracking.LogLevelStart(PlayerLevel());
}

bool GameManager::CheckIsOpenGoldenMap() {
    // The first level itself counts: with FirstLevelToShow at 10, level 9 is closed and 10 is
    // open. The host is told either way, so a closed result also overwrites an earlier open one.
    const bool open = PlayerLevel() >= m_goldenTilesData.FirstLevelToShow;
    m_host.SetIsEnableGoldenMode(open);
    return open;
}

// ---- Remote settings ----

RemoteConfigDataModel& GameManager::RemoteConfigData() {
    if (!m_remoteConfigData.HasRecord()) LoadLocalRemoteConfig();
    return m_remoteConfigData.Current();
}

void GameManager::LoadLocalRemoteConfig() {
    // Once a record is held this does nothing, so start-up and the lazy getter can both call it
    // without reading the files twice.
    if (m_remoteConfigData.HasRecord()) return;
    std::optional<std::string> stored;
    engine::SaveStorage& saves = m_saves;
    if (saves.Exists(REMOTE_CONFIG_PATH)) {
        engine::LoadResult loaded = saves.Load(REMOTE_CONFIG_PATH, engine::SaveStorage::kDefaultKey);
        if (loaded.Ok()) {
            stored = std::move(loaded.value);
        } else {
            engine::Log::Warning(std::string(kGameManagerTag) + "the saved remote settings do not read (" +
                                 (loaded.message.empty() ? "no entry" : loaded.message) +
                                 "); using the shipped settings");
        }
    }
    // The shipped text is fetched even when a saved copy was read; the holder receives both. A
    // saved copy that failed to load is passed as absent.
    std::optional<std::string> shipped = AssetLoader()(REMOTE_CONFIG_PATH);
    // Set before the load, so that the holder already has the hook while it takes the record in.
    m_remoteConfigData.SetSetupConfigHook([this](const RemoteConfigDataModel& r) { m_host.SetupConfig(r); });
    m_remoteConfigData.LoadLocalRemoteConfig(stored, shipped);
}

void GameManager::UpdateNewRemoteconfig(const RemoteConfigDataModel& record, bool isSaveFile) {
    m_remoteConfigData.SetSetupConfigHook([this](const RemoteConfigDataModel& r) { m_host.SetupConfig(r); });
    std::optional<std::string> text = m_remoteConfigData.UpdateNewRemoteconfig(record, isSaveFile);
    // No text from the holder means there is nothing to write, and the saved copy stays as it was.
    if (!text) return;
    // The write finishes later, so its callback captures nothing of the manager and may run after
    // it is gone.
    m_saves.SaveLater(
        REMOTE_CONFIG_PATH, engine::SaveStorage::kDefaultKey, *text, [](bool written) {
            if (!written)
                engine::Log::Warning(std::string(kGameManagerTag) +
                                     "the remote settings could not be saved for the next start");
        });
}

// ---- Databases ----

TextLoader GameManager::AssetLoader() const {
    // Captures the engine pointer and not the manager, so the loader must not be used after the
    // engine is gone. Without an engine each path reads as missing and the databases fall back to
    // their defaults.
    return [engine = GetEngine()](const std::string& path) -> std::optional<std::string> {
        if (!engine) return std::nullopt;
        return engine->Res().LoadText(path);
    };
}

void GameManager::LoadChestContentConfig(bool isForceDefault) {
    // The argument of value_or is evaluated even when the debug value wins, so this can load the
    // local remote settings in debug mode too. A debug TileSet of 0 asks for set 0; only a
    // negative one means the default set.
    const int tileSet = DebugTileSet().value_or(RemoteConfigData().TileSetConfig);
    ChestContentConfig = Take(Tessly::LoadChestContentConfig(AssetLoader(), tileSet));
    // Called after the new record is in place, so the host sees the new chest content if it looks.
    if (isForceDefault) m_host.ForceDefaultData();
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
    // Unlike the other databases, a failed load leaves no value instead of a default record, so
    // test the optional before use. Each call draws a version anew and may change the board.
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
    const int index = m_host.CurrentChestContentIndex();
    // An empty ChestContentConfig gives nullptr for any index. The pointer leads into that record
    // and is no longer valid once the chest content is loaded again.
    return ChestContentConfig.GetStepByIndex(index);
}

int GameManager::NormalizeGoldenQuestIndex(int index) const {
    const int count = static_cast<int>(m_goldenTilesData.ListGoldenTileQuestSteps.size());
    if (count == 0) return -1;
    // With 5 steps, 4 stays 4, while 5 and -1 both become 0.
    return index < 0 || index >= count ? 0 : index;
}

const GoldenTileQuestStep* GameManager::GetGoldenQuestStep(int index) const {
    const int i = NormalizeGoldenQuestIndex(index);
    // Points into the held quest data, so do not keep it across LoadGoldenTileQuestConfig.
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
    engine::Engine* engine = GetEngine();
    if (engine && engine->GetInput().GetBackKeyDown()) ExcuteButtonBackAction();
}

void GameManager::AddButtonBackAction(ButtonBackAction action) {
    // A null action is ignored, because null passed to RemoveButtonBackAction means "the top one".
    if (action) m_executionQueue.push_front(std::move(action));
}

void GameManager::RemoveButtonBackAction(const ButtonBackAction& action) {
    if (m_executionQueue.empty()) return;
    if (!action) {
        m_executionQueue.pop_front();
        return;
    }
    // Searches from the top and removes one match only: an action added twice keeps its older
    // entry, and an unknown one changes nothing.
    for (auto it = m_executionQueue.begin(); it != m_executionQueue.end(); ++it) {
        if (*it == action) {
            m_executionQueue.erase(it);
            return;
        }
    }
}

void GameManager::ExcuteButtonBackAction() {
    if (m_executionQueue.empty()) return;
    // Taken off the stack before it runs, so the action may add, remove or clear entries itself.
    // The local pointer keeps the function alive until the call returns.
    ButtonBackAction top = std::move(m_executionQueue.front());
    m_executionQueue.pop_front();
    if (top && *top) (*top)();
}

// ---- Vibration ----

engine::Haptics& GameManager::GetHaptics() {
    // Created on first use, so a replacement given to SetHaptics beforehand is kept. Passing null
    // there makes the next call build the desktop one again.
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
    // Stored as 1 or 0, matching the comparison with 1 when the preference is read at start-up.
    m_prefs.SetInt(VIBRATION_STATUS, m_isVibration ? 1 : 0);
    return m_isVibration;
}

}  // namespace Brivane::Tessly

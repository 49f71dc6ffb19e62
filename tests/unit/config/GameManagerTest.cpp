// The game manager: level start with and without lives, the shipped databases at
// start-up, the chest and golden quest lookups, golden mode, the back-key stack and
// vibration; and the build settings' rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "analytics/AnalyticsService.h"
#include "analytics/BV_MMPManager.h"
#include "analytics/TrackingManager.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/EventDispatcher.h"
#include "framework/GameServices.h"
#include "framework/LoadingSceneController.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"

using namespace Brivane;
using namespace Brivane::Tessly;

namespace {

class RecordingTransport : public IEventTransport {
  public:
    explicit RecordingTransport(std::vector<EventRecord>* out) : m_out(out) {}
    void Submit(EventRecord record) override { m_out->push_back(std::move(record)); }
    std::size_t Pending() const override { return 0; }
    bool WaitIdle(std::chrono::milliseconds) override { return true; }
    void Stop() override {}

  private:
    std::vector<EventRecord>* m_out;
};

class GameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.headless = true;
        o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        m_engine = std::make_unique<engine::Engine>(o);
        m_dir = std::filesystem::temp_directory_path() /
                ("tessly-gm-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        GameServices::InitForTests(m_engine.get(), m_dir);
        auto& s = m_engine->Scenes();
        s.Register(SceneID::LoadingScene, "LoadingScene",
                   [](engine::Node& r) { LoadingSceneController::BuildScene(r); });
        s.Register(SceneID::MenuHome, "MenuHome", [](engine::Node&) {});
        s.Register(SceneID::MainGame, "MainGame", [](engine::Node&) {});
        AnalyticsService::Install(std::make_unique<RecordingTransport>(&m_events), {"s", "d"});
        TrackingManager::SetServiceReadyProvider([] { return true; });

        GameManagerHooks& h = GameManager::Hooks();
        h = GameManagerHooks{};
        h.GetLife = [this] { return m_life; };
        h.DecreaseLife = [this] { --m_life; };
        h.CurrentLevel = [this] { return m_level; };
        h.CurrentChestContentIndex = [this] { return m_chestIndex; };
        h.SetIsEnableGoldenMode = [this](bool open) { m_golden = open; };
        h.OpenLifeRefill = [this](const std::string& location) { m_refills.push_back(location); };
        h.ForceDefaultData = [this] { ++m_forcedDefaults; };
    }
    void TearDown() override {
        SingletonRegistry::ResetAll();
        m_engine->Step(0);
        EventDispatcher::ResetInstance();
        GameManager::Hooks() = GameManagerHooks{};
        AnalyticsService::Shutdown();
        TrackingManager::ResetWiring();
        BV_MMPManager::ResetWiring();
        GameServices::Shutdown();
        m_engine.reset();
        std::filesystem::remove_all(m_dir);
    }
    // "level_start" events of the analytics stream, each as its "level" parameter.
    std::vector<std::string> LevelStarts() const {
        std::vector<std::string> out;
        for (const EventRecord& r : m_events) {
            if (r.Stream != "analytics" || r.Name != "level_start") continue;
            for (const auto& p : r.Parameters)
                if (p.Name == "level") out.push_back(std::get<std::string>(p.Value));
        }
        return out;
    }

    std::unique_ptr<engine::Engine> m_engine;
    std::filesystem::path m_dir;
    std::vector<EventRecord> m_events;
    int m_life = 5;
    int m_level = 7;
    int m_chestIndex = 1;
    bool m_golden = false;
    int m_forcedDefaults = 0;
    std::vector<std::string> m_refills;
};

}  // namespace

TEST_F(GameManagerTest, PlayGameWithNoLivesOpensTheRefillDialogOnly) {
    m_life = 0;
    GameManager::Instance().PlayGame("home");
    m_engine->Advance(2.0);
    EXPECT_EQ(m_life, 0);
    EXPECT_EQ(m_refills, (std::vector<std::string>{"life_empty"}));
    EXPECT_FALSE(UILoadingSceneController::InstanceIfExists() &&
                 UILoadingSceneController::Instance().IsLoading());
    EXPECT_NE(m_engine->Scenes().ActiveIndex(), SceneID::MainGame);
    EXPECT_TRUE(LevelStarts().empty());
}

TEST_F(GameManagerTest, PlayGameWithNoLivesDuringAnUnlimitedWindowStartsTheLevel) {
    m_life = 0;
    GameManager::Hooks().IsUnlimitedLife = [] { return true; };
    GameManager::Instance().PlayGame("home");
    EXPECT_TRUE(m_refills.empty());
    EXPECT_EQ(LevelStarts(), (std::vector<std::string>{"7"}));
    m_engine->Advance(5.0);
    EXPECT_EQ(m_engine->Scenes().ActiveIndex(), SceneID::MainGame);
}

TEST_F(GameManagerTest, PlayGameTakesALifeLoadsTheLevelAndLogsItsStart) {
    m_life = 1;
    m_level = -1;  // a damaged stored level counts as level 1
    GameManager::Instance().PlayGame();
    EXPECT_EQ(m_life, 0);
    EXPECT_TRUE(UILoadingSceneController::Instance().IsLoading());
    EXPECT_EQ(LevelStarts(), (std::vector<std::string>{"1"}));
    m_engine->Advance(5.0);
    EXPECT_EQ(m_engine->Scenes().ActiveIndex(), SceneID::MainGame);
    EXPECT_TRUE(m_refills.empty());
}

TEST_F(GameManagerTest, UnlimitedLivesOfTheDebugPanelSpareTheLifeOnlyInDebugMode) {
    BVGameConfig& config = BVGameConfig::Instance();
    config.DebugConfig.UnlimitedLife = true;
    m_life = 3;
    GameManager::Instance().PlayGame();
    EXPECT_EQ(m_life, 2);  // debug mode is off in this build

    SingletonRegistry::ResetAll();
    m_engine->Step(0);
    BVGameConfig::Instance().IsDebugMode = true;
    BVGameConfig::Instance().DebugConfig.UnlimitedLife = true;
    GameManager::Instance().PlayGame();
    EXPECT_EQ(m_life, 2);
    EXPECT_EQ(LevelStarts(), (std::vector<std::string>{"7", "7"}));
}

TEST_F(GameManagerTest, InitializeTesslyLoadsTheShippedDatabasesWithoutAWarning) {
    std::vector<std::string> warnings;
    engine::Log::Sink previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view message) {
        if (level != engine::LogLevel::Info) warnings.emplace_back(message);
    });
    bool consent = true;
    int setups = 0;
    GameManager::Hooks().InitConsent = [&](bool value) { consent = value; };
    GameManager::Hooks().SetupConfig = [&](const RemoteConfigDataModel&) { ++setups; };
    GameManager& gm = GameManager::Instance();
    gm.LoadChestContentConfig(false);
    gm.InitializeTessly();
    gm.LoadChestContentConfig(true);
    engine::Log::SetSink(previous);

    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_FALSE(consent);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(m_forcedDefaults, 1);
    EXPECT_GE(gm.ChestContentConfig.TotalSteps(), 2);
    EXPECT_GE(gm.GoldenTilesData().ListGoldenTileQuestSteps.size(), 20u);
    EXPECT_EQ(gm.GoldenItemDuration(), gm.GoldenTilesData().TargetQuestDurationAsDay);
    ASSERT_TRUE(gm.LuckyBoardConfig.has_value());
    EXPECT_FALSE(gm.LuckyBoardConfig->ListItemConfigs.empty());
    EXPECT_FALSE(gm.LevelDifficultConfig.ListLevels.empty());
    EXPECT_TRUE(gm.IsVibration());
}

TEST_F(GameManagerTest, ChestContentSetFollowsTheRemoteSettingAndTheDebugTileSet) {
    GameManager& gm = GameManager::Instance();
    const TextLoader load = gm.AssetLoader();
    auto set = [&](int n) { return LoadChestContentConfig(load, n).Record; };

    gm.RemoteConfigData().TileSetConfig = 2;
    gm.LoadChestContentConfig(false);
    EXPECT_EQ(gm.ChestContentConfig, set(2));
    EXPECT_NE(gm.ChestContentConfig, set(-1));

    BVGameConfig::Instance().IsDebugMode = true;
    BVGameConfig::Instance().DebugConfig.TileSet = 1;
    gm.LoadChestContentConfig(false);
    EXPECT_EQ(gm.ChestContentConfig, set(1));
    EXPECT_EQ(m_forcedDefaults, 0);
}

TEST_F(GameManagerTest, CurrentChestGoldenQuestStepAndGoldenMode) {
    GameManager& gm = GameManager::Instance();
    gm.InitializeTessly();
    gm.LoadChestContentConfig(false);
    const int steps = gm.ChestContentConfig.TotalSteps();
    m_chestIndex = 1;
    EXPECT_EQ(gm.GetCurrentChestContent(), gm.ChestContentConfig.GetStepByIndex(1));
    m_chestIndex = steps;
    EXPECT_EQ(gm.GetCurrentChestContent(), nullptr);  // every chest claimed

    // After the quest's last step it starts over from its first.
    const auto& quest = gm.GoldenTilesData().ListGoldenTileQuestSteps;
    const int last = static_cast<int>(quest.size()) - 1;
    EXPECT_EQ(gm.GetGoldenQuestStep(last), &quest.back());
    EXPECT_EQ(gm.NormalizeGoldenQuestIndex(last + 1), 0);
    EXPECT_EQ(gm.GetGoldenQuestStep(last + 1), &quest.front());
    EXPECT_EQ(gm.GetGoldenQuestStep(-1), &quest.front());

    const int first = gm.GoldenTilesData().FirstLevelToShow;
    m_level = first - 1;
    EXPECT_FALSE(gm.CheckIsOpenGoldenMap());
    EXPECT_FALSE(m_golden);
    m_level = first;
    EXPECT_TRUE(gm.CheckIsOpenGoldenMap());
    EXPECT_TRUE(m_golden);
}

TEST_F(GameManagerTest, BackKeyRunsTheTopActionAndSceneLoadsClearTheStack) {
    GameManager& gm = GameManager::Instance();
    gm.InitializeTessly();
    std::vector<std::string> ran;
    auto press = [&] {
        m_engine->GetInput().BackKey();
        m_engine->Advance(1.0 / 60.0);
        m_engine->Advance(1.0 / 60.0);
    };
    press();  // an empty stack does nothing
    auto a = GameManager::MakeButtonBackAction([&] { ran.push_back("A"); });
    auto b = GameManager::MakeButtonBackAction([&] { ran.push_back("B"); });
    gm.AddButtonBackAction(a);
    gm.AddButtonBackAction(b);
    press();
    press();
    press();
    EXPECT_EQ(ran, (std::vector<std::string>{"B", "A"}));

    gm.AddButtonBackAction(a);
    gm.AddButtonBackAction(b);
    gm.AddButtonBackAction(a);
    gm.RemoveButtonBackAction(a);                                         // the first one from the top
    gm.RemoveButtonBackAction(GameManager::MakeButtonBackAction([] {}));  // not in the stack: nothing
    EXPECT_EQ(gm.ButtonBackCount(), 2u);
    gm.RemoveButtonBackAction();  // the top (B), without running it
    EXPECT_EQ(gm.ButtonBackCount(), 1u);
    EXPECT_EQ(ran.size(), 2u);

    m_engine->Scenes().LoadScene(SceneID::MenuHome);
    m_engine->Advance(0.1);
    EXPECT_EQ(gm.ButtonBackCount(), 0u);
}

TEST_F(GameManagerTest, VibrationIsOnUntilToggledAndTheChoiceIsKept) {
    GameManager& gm = GameManager::Instance();
    EXPECT_TRUE(gm.IsVibration());
    gm.OnTriggerVibration();
    EXPECT_EQ(gm.GetHaptics().Pulses(), 1);
    EXPECT_FALSE(gm.ChangeViabrtionSetting());
    EXPECT_EQ(GameServices::Prefs().GetInt(GameManager::VIBRATION_STATUS, -1), 0);
    gm.OnTriggerVibration();
    EXPECT_EQ(gm.GetHaptics().Pulses(), 1);

    SingletonRegistry::ResetAll();
    m_engine->Step(0);
    EXPECT_FALSE(GameManager::Instance().IsVibration());
    EXPECT_TRUE(GameManager::Instance().ChangeViabrtionSetting());
    EXPECT_EQ(GameServices::Prefs().GetInt(GameManager::VIBRATION_STATUS, -1), 1);
}

TEST_F(GameManagerTest, BuildSettingsFrameRateAndTheForcedOffDebugSwitch) {
    EXPECT_EQ(BVGameConfig::TargetFrameRate(120), 120);
    EXPECT_EQ(BVGameConfig::TargetFrameRate(50), 60);
    EXPECT_EQ(BVGameConfig::TargetFrameRate(0), 60);
    EXPECT_FALSE(BVGameConfig::ResolveDebugMode(true, false));
    EXPECT_TRUE(BVGameConfig::ResolveDebugMode(true, true));
    EXPECT_FALSE(BVGameConfig::ResolveDebugMode(false, true));

    const GameConfigSettings shipped =
        BVGameConfig::ReadSettings(m_engine->Res().LoadText(BVGameConfig::SETTINGS_PATH));
    EXPECT_TRUE(shipped.IsWaitRemoteConfigLoaded);
    EXPECT_FLOAT_EQ(shipped.TimeWaitLoadRemoteConfig, 5.0f);
    EXPECT_FLOAT_EQ(BVGameConfig::ReadSettings(std::string("[1]")).TimeWaitLoadRemoteConfig, 5.0f);

    // Switched off: "debug_data" is neither read nor written.
    engine::SaveStorage& saves = GameServices::Saves();
    ASSERT_TRUE(
        saves.Save(BVGameConfig::DEBUG_DATA, engine::SaveStorage::kDefaultKey, R"({"CurrentLevel": 9})"));
    BVGameConfig& config = BVGameConfig::Instance();
    EXPECT_EQ(config.IsDebugMode, BVGameConfig::IS_DEVELOPER_BUILD && shipped.IsDebugMode);
    config.IsDebugMode = false;
    EXPECT_FALSE(config.LoadDebugConfig());
    EXPECT_FALSE(config.SaveDebugConfig());
    EXPECT_FALSE(config.IsSkipAds());
    EXPECT_EQ(saves.Load(BVGameConfig::DEBUG_DATA, engine::SaveStorage::kDefaultKey).value,
              R"({"CurrentLevel": 9})");

    // Switched on: the record is read, and a damaged one is replaced by a fresh record.
    config.IsDebugMode = true;
    EXPECT_TRUE(config.LoadDebugConfig());
    EXPECT_EQ(config.DebugConfig.CurrentLevel, 9);
    config.DebugConfig.IsSkipAds = true;
    EXPECT_TRUE(config.IsSkipAds());
    ASSERT_TRUE(saves.Save(BVGameConfig::DEBUG_DATA, engine::SaveStorage::kDefaultKey, "{broken"));
    EXPECT_TRUE(config.LoadDebugConfig());
    EXPECT_EQ(config.DebugConfig, BVDebugDataModel{});
    auto rewritten = engine::ReadRecord<BVDebugDataModel>(
        saves.Load(BVGameConfig::DEBUG_DATA, engine::SaveStorage::kDefaultKey).value, "debug_data");
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten.Value(), BVDebugDataModel{});
}

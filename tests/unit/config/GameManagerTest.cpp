// The game manager: level start with and without lives, the shipped databases at
// start-up, the chest and golden quest lookups, golden mode, the back-key stack and
// vibration; and the build settings' rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "analytics/AnalyticsService.h"
#include "analytics/TrackingManager.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/LoadingSceneController.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"
#include "support/SessionFixture.h"

using namespace Brivane;
using namespace Brivane::Tessly;

namespace {

// Appends each submitted event to a vector the fixture owns. Submit finishes the work at once, so
// nothing is ever pending and waiting for idle succeeds immediately.
class RecordingTransport : public IEventTransport {
  public:
    explicit RecordingTransport(std::vector<EventRecord>* out) : m_out(out) {}
    void Submit(EventRecord record) override { m_out->push_back(std::move(record)); }
    std::size_t Pending() const override { return 0; }
    bool WaitIdle(std::chrono::milliseconds) override { return true; }
    void Stop() override {}

  private:
    // Not owned. The fixture shuts analytics down in TearDown, before this vector is destroyed.
    std::vector<EventRecord>* m_out;
};

// The floors above, as the game manager sees them.
struct FakeHost : IGameManagerHost {
    int GetLife() override { return life; }
    // There is no floor at zero, so a life wrongly taken from an empty stock shows up as -1.
    void DecreaseLife() override { --life; }
    bool IsUnlimitedLife() override { return unlimited; }
    int CurrentLevel() override { return level; }
    int CurrentChestContentIndex() override { return chestIndex; }
    void SetIsEnableGoldenMode(bool open) override { golden = open; }
    // Keeps each request instead of opening a dialog, so a test can check both how many there were
    // and their location text.
    void OpenLifeRefill(const std::string& location) override { refills.push_back(location); }
    void ForceDefaultData() override { ++forcedDefaults; }
    void InitConsent(bool value) override { consent = value; }
    void SetupConfig(const RemoteConfigDataModel&) override { ++setups; }

    int life = 5;
    bool unlimited = false;
    int level = 7;
    int chestIndex = 1;
    bool golden = false;
    int forcedDefaults = 0;
    std::vector<std::string> refills;
    // Starts as true so that a call passing false leaves a visible trace.
    bool consent = true;
    int setups = 0;
};

// Runs a real GameManager on the session's services, with the layers above replaced by m_host.
// Tests change m_host after the manager is made, and the manager sees the change because it works
// on that same object.
class GameManagerTest : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        auto& s = E().Scenes();
        // The loading scene is built by its real controller, while the menu and the game are empty
        // scenes, which is enough for tests that look at which scene is active.
        s.Register(SceneID::LoadingScene, "LoadingScene", [this](engine::Node& r) {
            LoadingSceneController::BuildScene(r, S().Scenes(), S().Loading());
        });
        s.Register(SceneID::MenuHome, "MenuHome", [](engine::Node&) {});
        s.Register(SceneID::MainGame, "MainGame", [](engine::Node&) {});
        S().Analytics().Install(std::make_unique<RecordingTransport>(&m_events), {"s", "d"});
        S().Tracking().SetServiceReadyProvider([] { return true; });
        Remake();
    }
    void TearDown() override {
        // The manager goes first, while the session services it was built on and the engine tree
        // that holds its node still exist.
        Drop();
        S().Analytics().Shutdown();
        SessionFixture::TearDown();
    }
    // The game manager under test, made as the session makes it, over the fake host.
    void Remake() {
        // Removes the previous manager before the new one is built, so two never exist side by
        // side. The stored preferences, m_host and m_events are kept, which lets a test check what
        // survives a restart.
        Drop();
        // Placed under the persistent root so that the manager outlives scene loads; the back-key
        // test goes on using it after one.
        m_node = &E().PersistentRoot().CreateChild("TestGameManager");
        m_gm = &m_node->AddBehaviour<GameManager>(S().Prefs(), S().Saves(), S().BuildConfig(), S().Tracking(),
                                                  S().Loading(), m_host);
    }
    void Drop() {
        // Detach hands over ownership of the node, and the reset destroys it together with the
        // manager. Both pointers are then cleared, so a second Drop, or one before the first
        // Remake, does nothing.
        if (m_node) m_node->Detach().reset();
        m_node = nullptr;
        m_gm = nullptr;
    }
    GameManager& GM() { return *m_gm; }

    // "level_start" events of the analytics stream, each as its "level" parameter.
    std::vector<std::string> LevelStarts() const {
        std::vector<std::string> out;
        for (const EventRecord& r : m_events) {
            // The transport receives the events of other streams as well, so both the stream and
            // the name have to match.
            if (r.Stream != "analytics" || r.Name != "level_start") continue;
            // The level is expected as text, hence "7" in the tests; a value of another type would
            // make std::get throw.
            for (const auto& p : r.Parameters)
                if (p.Name == "level") out.push_back(std::get<std::string>(p.Value));
        }
        return out;
    }

    std::vector<EventRecord> m_events;
    FakeHost m_host;
    engine::Node* m_node = nullptr;
    GameManager* m_gm = nullptr;
};

}  // namespace

TEST_F(GameManagerTest, PlayGameWithNoLivesOpensTheRefillDialogOnly) {
    m_host.life = 0;
    GM().PlayGame("home");
    // Gives a wrongly started load two seconds to show itself, so the scene check below does not
    // pass merely because it came too early.
    E().Advance(2.0);
    EXPECT_EQ(m_host.life, 0);
    // The location reported is "life_empty", not the "home" handed to PlayGame.
    EXPECT_EQ(m_host.refills, (std::vector<std::string>{"life_empty"}));
    EXPECT_FALSE(S().Loading().IsLoading());
    EXPECT_NE(E().Scenes().ActiveIndex(), SceneID::MainGame);
    EXPECT_TRUE(LevelStarts().empty());
}

TEST_F(GameManagerTest, PlayGameWithNoLivesDuringAnUnlimitedWindowStartsTheLevel) {
    m_host.life = 0;
    m_host.unlimited = true;
    GM().PlayGame("home");
    EXPECT_TRUE(m_host.refills.empty());
    // Checked before time advances: the start is logged within PlayGame, not when the level scene
    // appears.
    EXPECT_EQ(LevelStarts(), (std::vector<std::string>{"7"}));
    E().Advance(5.0);
    EXPECT_EQ(E().Scenes().ActiveIndex(), SceneID::MainGame);
}

TEST_F(GameManagerTest, PlayGameTakesALifeLoadsTheLevelAndLogsItsStart) {
    // The last life is enough to play: the count goes from 1 to 0 and the refill dialog stays
    // closed.
    m_host.life = 1;
    m_host.level = -1;  // a damaged stored level counts as level 1
    GM().PlayGame();
    EXPECT_EQ(m_host.life, 0);
    EXPECT_TRUE(S().Loading().IsLoading());
    EXPECT_EQ(LevelStarts(), (std::vector<std::string>{"1"}));
    E().Advance(5.0);
    EXPECT_EQ(E().Scenes().ActiveIndex(), SceneID::MainGame);
    EXPECT_TRUE(m_host.refills.empty());
}

TEST_F(GameManagerTest, UnlimitedLivesOfTheDebugPanelSpareTheLifeOnlyInDebugMode) {
    BVGameConfig& config = S().BuildConfig();
    config.DebugConfig.UnlimitedLife = true;
    m_host.life = 3;
    GM().PlayGame();
    EXPECT_EQ(m_host.life, 2);  // debug mode is off in this build

    // A fresh manager, this time with debug mode on. The life count stays at 2, where the first
    // start left it.
    Remake();
    S().BuildConfig().IsDebugMode = true;
    S().BuildConfig().DebugConfig.UnlimitedLife = true;
    GM().PlayGame();
    EXPECT_EQ(m_host.life, 2);
    // Both starts are logged, whether or not a life was taken. The event list belongs to the
    // fixture, so Remake does not empty it.
    EXPECT_EQ(LevelStarts(), (std::vector<std::string>{"7", "7"}));
}

TEST_F(GameManagerTest, InitializeTesslyLoadsTheShippedDatabasesWithoutAWarning) {
    std::vector<std::string> warnings;
    // The sink is shared by all logging and this one refers to a local vector, so the previous
    // sink must be put back before the test ends. For that reason no ASSERT, which could return
    // early, stands between the two SetSink calls.
    engine::Log::Sink previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view message) {
        // The message is a view, so its text is copied to be readable later.
        if (level != engine::LogLevel::Info) warnings.emplace_back(message);
    });
    GameManager& gm = GM();
    gm.LoadChestContentConfig(false);
    gm.InitializeTessly();
    gm.LoadChestContentConfig(true);
    engine::Log::SetSink(previous);

    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_FALSE(m_host.consent);
    EXPECT_EQ(m_host.setups, 1);
    EXPECT_EQ(m_host.forcedDefaults, 1);
    EXPECT_GE(gm.ChestContentConfig.TotalSteps(), 2);
    EXPECT_GE(gm.GoldenTilesData().ListGoldenTileQuestSteps.size(), 20u);
    EXPECT_EQ(gm.GoldenItemDuration(), gm.GoldenTilesData().TargetQuestDurationAsDay);
    // Must be an ASSERT, as the next line dereferences the optional.
    ASSERT_TRUE(gm.LuckyBoardConfig.has_value());
    EXPECT_FALSE(gm.LuckyBoardConfig->ListItemConfigs.empty());
    EXPECT_FALSE(gm.LevelDifficultConfig.ListLevels.empty());
    EXPECT_TRUE(gm.IsVibration());
}

TEST_F(GameManagerTest, ChestContentSetFollowsTheRemoteSettingAndTheDebugTileSet) {
    GameManager& gm = GM();
    const TextLoader load = gm.AssetLoader();
    // The expected records come through the manager's own loader, so whole records can be compared
    // instead of single fields.
    auto set = [&](int n) { return LoadChestContentConfig(load, n).Record; };

    gm.RemoteConfigData().TileSetConfig = 2;
    gm.LoadChestContentConfig(false);
    EXPECT_EQ(gm.ChestContentConfig, set(2));
    // Shows that set 2 differs from the default set; otherwise the line above could not tell the
    // right set from a fallback.
    EXPECT_NE(gm.ChestContentConfig, set(-1));

    S().BuildConfig().IsDebugMode = true;
    // With debug mode on, the debug tile set 1 takes precedence over the remote setting, which is
    // still 2.
    S().BuildConfig().DebugConfig.TileSet = 1;
    gm.LoadChestContentConfig(false);
    EXPECT_EQ(gm.ChestContentConfig, set(1));
    // Passing false loads the content without asking the host to force its default data.
    EXPECT_EQ(m_host.forcedDefaults, 0);
}

TEST_F(GameManagerTest, CurrentChestGoldenQuestStepAndGoldenMode) {
    GameManager& gm = GM();
    gm.InitializeTessly();
    gm.LoadChestContentConfig(false);
    const int steps = gm.ChestContentConfig.TotalSteps();
    m_host.chestIndex = 1;
    EXPECT_EQ(gm.GetCurrentChestContent(), gm.ChestContentConfig.GetStepByIndex(1));
    // Indices start at 0, so an index equal to the number of steps is the first one past the end.
    m_host.chestIndex = steps;
    EXPECT_EQ(gm.GetCurrentChestContent(), nullptr);  // every chest claimed

    // After the quest's last step it starts over from its first.
    const auto& quest = gm.GoldenTilesData().ListGoldenTileQuestSteps;
    const int last = static_cast<int>(quest.size()) - 1;
    EXPECT_EQ(gm.GetGoldenQuestStep(last), &quest.back());
    // The wrap goes back to the start: in a quest of 20 steps the last index is 19, and 20 becomes
    // 0. A negative index also yields the first step.
    EXPECT_EQ(gm.NormalizeGoldenQuestIndex(last + 1), 0);
    EXPECT_EQ(gm.GetGoldenQuestStep(last + 1), &quest.front());
    EXPECT_EQ(gm.GetGoldenQuestStep(-1), &quest.front());

    // The first level to show is inclusive: one level below keeps golden mode closed, and the
    // level itself opens it. The answer is returned and also passed to the host.
    const int first = gm.GoldenTilesData().FirstLevelToShow;
    m_host.level = first - 1;
    EXPECT_FALSE(gm.CheckIsOpenGoldenMap());
    EXPECT_FALSE(m_host.golden);
    m_host.level = first;
    EXPECT_TRUE(gm.CheckIsOpenGoldenMap());
    EXPECT_TRUE(m_host.golden);
}

TEST_F(GameManagerTest, BackKeyRunsTheTopActionAndSceneLoadsClearTheStack) {
    GameManager& gm = GM();
    gm.InitializeTessly();
    std::vector<std::string> ran;
    // Sends one back key and runs two frames of a sixtieth of a second, so that it is handled
    // before the next one is sent.
    auto press = [&] {
        E().GetInput().BackKey();
        E().Advance(1.0 / 60.0);
        E().Advance(1.0 / 60.0);
    };
    press();  // an empty stack does nothing
    auto a = GameManager::MakeButtonBackAction([&] { ran.push_back("A"); });
    auto b = GameManager::MakeButtonBackAction([&] { ran.push_back("B"); });
    gm.AddButtonBackAction(a);
    gm.AddButtonBackAction(b);
    press();
    press();
    // One press more than there are actions. Each action leaves the stack when it runs, so this
    // press finds it empty and A does not run again.
    press();
    EXPECT_EQ(ran, (std::vector<std::string>{"B", "A"}));

    gm.AddButtonBackAction(a);
    gm.AddButtonBackAction(b);
    gm.AddButtonBackAction(a);
    // The stack is A, B, A from the bottom up. Removing A takes the upper one and leaves A, B,
    // which is why B is on top for the removal without an argument.
    gm.RemoveButtonBackAction(a);                                         // the first one from the top
    gm.RemoveButtonBackAction(GameManager::MakeButtonBackAction([] {}));  // not in the stack: nothing
    EXPECT_EQ(gm.ButtonBackCount(), 2u);
    gm.RemoveButtonBackAction();  // the top (B), without running it
    EXPECT_EQ(gm.ButtonBackCount(), 1u);
    // Still the two runs from the presses above, so removing an action does not execute it.
    EXPECT_EQ(ran.size(), 2u);

    // One action is still on the stack here, so the zero below comes from the scene load.
    E().Scenes().LoadScene(SceneID::MenuHome);
    E().Advance(0.1);
    EXPECT_EQ(gm.ButtonBackCount(), 0u);
}

TEST_F(GameManagerTest, VibrationIsOnUntilToggledAndTheChoiceIsKept) {
    GameManager& gm = GM();
    EXPECT_TRUE(gm.IsVibration());
    gm.OnTriggerVibration();
    EXPECT_EQ(gm.GetHaptics().Pulses(), 1);
    // The toggle returns the new state, not the one before.
    EXPECT_FALSE(gm.ChangeViabrtionSetting());
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(S().Prefs().GetInt(GameManager::VIBRATION_STATUS, -1), 0);
    gm.OnTriggerVibration();
    EXPECT_EQ(gm.GetHaptics().Pulses(), 1);

    // The new manager has to get the choice from the preferences, since the old one is gone.
    Remake();
    EXPECT_FALSE(GM().IsVibration());
    EXPECT_TRUE(GM().ChangeViabrtionSetting());
    EXPECT_EQ(S().Prefs().GetInt(GameManager::VIBRATION_STATUS, -1), 1);
}

TEST_F(GameManagerTest, BuildSettingsFrameRateAndTheForcedOffDebugSwitch) {
    EXPECT_EQ(BVGameConfig::TargetFrameRate(120), 120);
    // A rate of 50 or 0 gives 60, while 120 is kept as it is.
    EXPECT_EQ(BVGameConfig::TargetFrameRate(50), 60);
    EXPECT_EQ(BVGameConfig::TargetFrameRate(0), 60);
    // Both arguments have to be true, so the setting alone cannot switch debug mode on.
    EXPECT_FALSE(BVGameConfig::ResolveDebugMode(true, false));
    EXPECT_TRUE(BVGameConfig::ResolveDebugMode(true, true));
    EXPECT_FALSE(BVGameConfig::ResolveDebugMode(false, true));

    const GameConfigSettings shipped =
        BVGameConfig::ReadSettings(E().Res().LoadText(BVGameConfig::SETTINGS_PATH));
    EXPECT_TRUE(shipped.IsWaitRemoteConfigLoaded);
    EXPECT_FLOAT_EQ(shipped.TimeWaitLoadRemoteConfig, 5.0f);
    // Valid JSON of the wrong shape, an array instead of an object, leaves the default wait of 5
    // seconds.
    EXPECT_FLOAT_EQ(BVGameConfig::ReadSettings(std::string("[1]")).TimeWaitLoadRemoteConfig, 5.0f);

    // Switched off: "debug_data" is neither read nor written.
    engine::SaveStorage& saves = S().Saves();
    // The stored text differs from the default record, so the comparison further down would reveal
    // a write made while debug mode is off.
    ASSERT_TRUE(
        saves.Save(BVGameConfig::DEBUG_DATA, engine::SaveStorage::kDefaultKey, R"({"CurrentLevel": 9})"));
    BVGameConfig& config = S().BuildConfig();
    EXPECT_EQ(config.IsDebugMode, BVGameConfig::IS_DEVELOPER_BUILD && shipped.IsDebugMode);
    // Set by hand so that the next checks do not depend on the kind of build the tests run in.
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
    // Before this load the record in memory had level 9 and skipped ads. Equality with a new
    // record shows that those values are reset, not kept.
    EXPECT_EQ(config.DebugConfig, BVDebugDataModel{});
    // Reads the storage back, because the check above covers only the copy in memory; the damaged
    // text itself must have been replaced.
    auto rewritten = engine::ReadRecord<BVDebugDataModel>(
        saves.Load(BVGameConfig::DEBUG_DATA, engine::SaveStorage::kDefaultKey).value, "debug_data");
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten.Value(), BVDebugDataModel{});
}

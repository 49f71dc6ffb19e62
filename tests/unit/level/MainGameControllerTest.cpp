// The level controller on a headless level screen: a win reports and advances the main track
// 0.8 s after the last match, while a daily level's win leaves both alone; a loss ends play
// until a continue; the label shows a daily level's date and the coins follow the profile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsService.h"
#include "analytics/TrackingManager.h"
#include "config/GameManager.h"
#include "engine/Engine.h"
#include "framework/EventDispatcher.h"
#include "framework/GameServices.h"
#include "framework/NotifyManager.h"
#include "framework/SceneID.h"
#include "framework/SingletonMono.h"
#include "level/LevelDialogs.h"
#include "level/LevelScene.h"
#include "level/LevelSession.h"
#include "level/MainGameController.h"
#include "level/UIMainGameController.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {

namespace fs = std::filesystem;

// Keeps the names of the analytics events.
class RecordingTransport : public IEventTransport {
  public:
    explicit RecordingTransport(std::vector<std::string>* names) : m_names(names) {}
    void Submit(EventRecord record) override {
        if (record.Stream == "analytics") m_names->push_back(record.Name);
    }
    std::size_t Pending() const override { return 0; }
    bool WaitIdle(std::chrono::milliseconds) override { return true; }
    void Stop() override {}

  private:
    std::vector<std::string>* m_names;
};

class LevelController : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessly-levelctl-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        o.assetRoots = {fs::path(TESSLY_TEST_DATA) / "boardscreen", TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        o.dataDir = m_dir;
        o.seed = 11;
        m_engine = std::make_unique<engine::Engine>(o);
        std::string err;
        ASSERT_TRUE(m_engine->Init(&err)) << err;
        GameServices::InitForTests(m_engine.get(), m_dir);
        SingletonRegistry::Bind(m_engine.get());
        AnalyticsService::Install(std::make_unique<RecordingTransport>(&m_events), {"session", "device"});
        TrackingManager::SetServiceReadyProvider([] { return true; });
        ProfileManager::Instance().Initialize();
        LifeManager::Instance().Initialize();
        ProfileManager::Instance().SetIsFinishTutGameplay(true);
        LevelSession::SetProfileAccess([] { return ProfileManager::Instance().Level(); },
                                       [](int level) { ProfileManager::Instance().SetLevel(level); }, {});
        GameManager::Hooks().GetLife = [] { return ProfileManager::Instance().Life(); };
        RegisterLevelDialogs();
        AdsManager::SetSkipAdsProvider([] { return true; });  // rewarded advertisements pay at once
        m_engine->Scenes().Register(SceneID::SplashScreen, "SplashScreen", [](engine::Node&) {});
        m_engine->Scenes().Register(SceneID::MainGame, "MainGame",
                                    [this](engine::Node& root) { BuildLevelScene(*m_engine, root); });
    }
    void TearDown() override {
        m_engine->Scenes().LoadScene(SceneID::SplashScreen);
        m_engine->Step(0);
        GameManager::Hooks() = {};
        AdsManager::SetSkipAdsProvider({});
        TrackingManager::SetServiceReadyProvider({});
        LevelSession::Reset();
        SingletonRegistry::ResetAll();
        EventDispatcher::ResetInstance();
        Notify::NotifyManager::ResetInstance();
        m_engine->Step(0);
        AnalyticsService::Shutdown();
        GameServices::Shutdown();
        SingletonRegistry::Bind(nullptr);
        m_engine.reset();
        fs::remove_all(m_dir);
    }
    MainGameController* StartLevel(int level) {
        ProfileManager::Instance().SetLevel(level);
        m_engine->Scenes().LoadScene(SceneID::MainGame);
        m_engine->Advance(0.2);
        engine::Node* root = m_engine->Scenes().ActiveRoot();
        return root ? root->GetBehaviourInChildren<MainGameController>() : nullptr;
    }
    int Count(const std::string& name) const {
        return int(std::count(m_events.begin(), m_events.end(), name));
    }

    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
    std::vector<std::string> m_events;
};

TEST_F(LevelController, WinReportsAndAdvancesTheMainTrackButNotADailyLevel) {
    for (bool daily : {false, true}) {
        SCOPED_TRACE(daily ? "daily level" : "main track");
        m_events.clear();
        GameManager::Instance().IsPlayingDailyMode = daily;
        MainGameController* c = StartLevel(2);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->CurrentState, GameState::Playing);
        c->OnWinGame();
        m_engine->Advance(0.7);
        EXPECT_EQ(c->CurrentState, GameState::Playing) << "the last tiles are still landing";
        m_engine->Advance(0.2);
        EXPECT_EQ(c->CurrentState, GameState::GameOver);
        EXPECT_EQ(ProfileManager::Instance().Level(), daily ? 2 : 3);
        EXPECT_EQ(Count("level_completed"), daily ? 0 : 1);
        EXPECT_EQ(Count("checkpoint_02"), daily ? 0 : 1);
    }
    GameManager::Instance().IsPlayingDailyMode = false;
}

TEST_F(LevelController, LossEndsPlayUntilAContinue) {
    MainGameController* c = StartLevel(2);
    ASSERT_NE(c, nullptr);
    c->OnLoseGame();
    EXPECT_EQ(c->CurrentState, GameState::GameOver);
    EXPECT_EQ(Count("level_fail"), 1);
    EXPECT_FALSE(c->UseBooster(BoosterType::Shuffle)) << "no booster acts after the end";
    c->OnPlayOnLevel();
    EXPECT_EQ(c->CurrentState, GameState::Playing);
}

TEST_F(LevelController, LabelShowsTheDailyDateAndCoinsFollowTheProfile) {
    ProfileManager::Instance().Change(false, [](UserDataModel& r) {
        r.DailyData.CurrentYear = 2026;
        r.DailyData.CurrentMonth = 3;
        r.DailyData.CurrentDay = 14;
    });
    GameManager::Instance().IsPlayingDailyMode = true;
    MainGameController* c = StartLevel(2);
    ASSERT_NE(c, nullptr);
    engine::Node* root = m_engine->Scenes().ActiveRoot();
    EXPECT_EQ(root->FindDeep("LevelLabel")->GetText()->text, "March 14");
    GameManager::Instance().IsPlayingDailyMode = false;
    EXPECT_EQ(c->GetUIController()->LevelLabel(), "Level 2");
    // A coin change made anywhere shows at once.
    ProfileManager::Instance().CurrencyCoinEarn(40, ProfileManager::CURRENCY_ADS);
    EXPECT_EQ(root->FindDeep("TxtCoin")->GetText()->text, std::to_string(ProfileManager::Instance().Coin()));
}

}  // namespace
}  // namespace Brivane::Tessly

// Start-up waits, the loading scene's pacing, the curtain and the Loading overlay.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/BVSceneManager.h"
#include "framework/GameInitializer.h"
#include "framework/GameServices.h"
#include "framework/LoadingSceneController.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UILoadingScreen.h"
#include "support/SessionFixture.h"

using namespace Brivane;

namespace {
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.headless = true;
        o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        m_engine = std::make_unique<engine::Engine>(o);
        m_dir = std::filesystem::temp_directory_path() / ("tessly-startup-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        m_session = std::make_unique<Tessly::Session>(*m_engine, Tessly::TestSessionOptions(m_dir));
        GameInitializer::Hooks() = StartupHooks{};
        auto& s = m_engine->Scenes();
        s.Register(SceneID::SplashScreen, "SplashScreen", [](engine::Node& r) { GameInitializer::BuildScene(r); });
        s.Register(SceneID::LoadingScene, "LoadingScene", [](engine::Node& r) { LoadingSceneController::BuildScene(r); });
        s.Register(SceneID::MenuHome, "MenuHome", [](engine::Node&) {});
        s.Register(SceneID::MainGame, "MainGame", [](engine::Node&) {});
    }
    void TearDown() override {
        m_session.reset();
        m_engine.reset();
        std::filesystem::remove_all(m_dir);
    }
    // Advances until `pred` holds; returns the virtual time it took (or -1).
    double Until(const std::function<bool()>& pred, double limit = 30) {
        double start = m_engine->Clock().UnscaledTime();
        while (m_engine->Clock().UnscaledTime() - start < limit) {
            if (pred()) return m_engine->Clock().UnscaledTime() - start;
            m_engine->Step(m_engine->Options().fixedFrame);
        }
        return -1;
    }
    std::unique_ptr<engine::Engine> m_engine;
    std::filesystem::path m_dir;
    std::unique_ptr<Tessly::Session> m_session;
};
}  // namespace

TEST_F(StartupTest, LaterStartSharesOneCounterBetweenTheRemoteAndAppOpenWaits) {
    GameServices::Prefs().SetInt("first_time_join_game", 1);
    double remoteAt = 5.0;
    auto& h = GameInitializer::Hooks();
    h.IsWaitRemoteConfigLoaded = [] { return true; };
    h.TimeWaitLoadRemoteConfig = [] { return 10.0f; };
    h.IsLoadRemoteCompleted = [&] { return m_engine->Clock().Time() >= remoteAt; };
    h.AppOpenEnableGameOpen = [] { return true; };
    std::vector<std::string> logged;
    h.LogEventAccumulated = [&](const std::string& e) { logged.push_back(e); };
    m_engine->Scenes().LoadScene(SceneID::SplashScreen);
    double t = Until([&] { return m_engine->Scenes().ActiveIndex() == SceneID::MenuHome; });
    // Remote settings at about 5 s, the app-open wait gives up when the counter passes
    // 6.8 s, then 100 % and 0.4 s before the home screen shows.
    EXPECT_GT(t, 6.8);
    EXPECT_LT(t, 7.8);
    EXPECT_EQ(logged, (std::vector<std::string>{"game_open"}));
}

TEST_F(StartupTest, FirstStartGoesToTheLevelAndMarksTheFirstJoin) {
    std::vector<std::string> logged;
    auto& h = GameInitializer::Hooks();
    h.LogEvent = [&](const std::string& e) { logged.push_back(e); };
    h.LogLevelStart = [&] { logged.push_back("level_start"); };
    m_engine->Scenes().LoadScene(SceneID::SplashScreen);
    EXPECT_GE(Until([&] { return m_engine->Scenes().ActiveIndex() == SceneID::MainGame; }), 0.4);
    EXPECT_EQ(GameServices::Prefs().GetInt("first_time_join_game"), 1);
    EXPECT_EQ(logged, (std::vector<std::string>{"first_game_open", "level_start"}));
}

TEST_F(StartupTest, FirstPassThroughTheLoadingSceneTakesTwoSecondsLaterOnesDoNot) {
    m_engine->Scenes().LoadScene(SceneID::MenuHome);
    m_engine->Step(0.016);
    LoadingSceneController::m_isFirstTimeLoading = false;
    BVSceneManager::Instance().LoadScene(SceneID::MainGame);
    double first = Until([&] { return m_engine->Scenes().ActiveIndex() == SceneID::MainGame; });
    BVSceneManager::Instance().LoadScene(SceneID::MenuHome);
    double second = Until([&] { return m_engine->Scenes().ActiveIndex() == SceneID::MenuHome; });
    EXPECT_GE(first, 2.0);
    EXPECT_LT(second, 1.0);
    EXPECT_EQ(BVSceneManager::Instance().CurrentSceneSave, SceneID::MenuHome);
}

TEST_F(StartupTest, CurtainIgnoresASecondRequestAndOpensWhenTheNextScreenAsks) {
    m_engine->Scenes().LoadScene(SceneID::MenuHome);
    m_engine->Step(0.016);
    auto& curtain = UILoadingSceneController::Instance();
    curtain.LoadScene(SceneID::MainGame, nullptr, false);
    m_engine->Advance(0.3);
    curtain.LoadScene(SceneID::MenuHome, nullptr, false);  // ignored: still closing
    EXPECT_EQ(curtain.StateName(), "closing");
    m_engine->Advance(0.5);
    EXPECT_EQ(m_engine->Scenes().ActiveIndex(), SceneID::MainGame);
    EXPECT_EQ(curtain.StateName(), "closed");
    curtain.CloseLoadingScene();
    m_engine->Advance(1.5);
    EXPECT_EQ(curtain.StateName(), "open");
}

TEST_F(StartupTest, LoadingOverlayTimesOutUnlessKept) {
    auto& overlay = UILoadingScreen::Instance();
    int failed = 0;
    overlay.OnLoadingScreen([] {}, [&] { ++failed; }, false);
    m_engine->Advance(9.9);
    EXPECT_TRUE(overlay.IsLoading());
    m_engine->Advance(0.2);
    EXPECT_FALSE(overlay.IsLoading());
    EXPECT_EQ(failed, 1);

    overlay.OnLoadingScreen(true);
    m_engine->Scenes().LoadScene(SceneID::MenuHome);
    m_engine->Advance(12);
    EXPECT_TRUE(overlay.IsLoading());  // kept: past the time-out and a scene load
    overlay.OffLoadingScreen();
    EXPECT_FALSE(overlay.IsLoading());
}

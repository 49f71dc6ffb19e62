// Start-up waits, the loading scene's pacing, the curtain and the Loading overlay.
#include <gtest/gtest.h>

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/BVSceneManager.h"
#include "framework/GameInitializer.h"
#include "framework/LoadingSceneController.h"
#include "framework/SceneID.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UILoadingScreen.h"
#include "support/FakeStartup.h"
#include "support/SessionFixture.h"

using namespace Brivane;
using namespace Brivane::Tessly;

namespace {
// Only the splash and loading scenes are built for real. The home and level scenes are empty, as
// the tests just look at which scene is active.
class StartupTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        auto& s = E().Scenes();
        // The builder runs when the scene is loaded, not here, so a test can set up m_startup
        // first and load the splash screen afterwards.
        s.Register(SceneID::SplashScreen, "SplashScreen", [this](engine::Node& r) {
            GameInitializer::BuildScene(r, m_startup, S().Prefs(), S().Saves());
        });
        s.Register(SceneID::LoadingScene, "LoadingScene", [this](engine::Node& r) {
            LoadingSceneController::BuildScene(r, S().Scenes(), S().Loading());
        });
        s.Register(SceneID::MenuHome, "MenuHome", [](engine::Node&) {});
        s.Register(SceneID::MainGame, "MainGame", [](engine::Node&) {});
    }
    // Advances until `pred` holds; returns the virtual time it took (or -1).
    double Until(const std::function<bool()>& pred, double limit = 30) {
        // Measures on the engine's own clock, so the result does not depend on how fast the
        // machine runs. A condition that already holds returns 0 without a step.
        double start = E().Clock().UnscaledTime();
        while (E().Clock().UnscaledTime() - start < limit) {
            if (pred()) return E().Clock().UnscaledTime() - start;
            // Fixed steps make the measured time repeatable, to within one frame.
            E().Step(E().Options().fixedFrame);
        }
        return -1;
    }
    FakeStartup m_startup;
};
}  // namespace

TEST_F(StartupTest, LaterStartSharesOneCounterBetweenTheRemoteAndAppOpenWaits) {
    // Marks this as a later start. Without it the splash screen would lead to the level, as in the
    // next test.
    S().Prefs().SetInt("first_time_join_game", 1);
    double remoteAt = 5.0;
    m_startup.waitRemote = true;
    // Longer than the 5 s after which the settings arrive, so this wait ends by success and not by
    // its own limit.
    m_startup.remoteWait = 10.0f;
    m_startup.remoteDone = [&] { return E().Clock().Time() >= remoteAt; };
    m_startup.appOpen = true;
    E().Scenes().LoadScene(SceneID::SplashScreen);
    double t = Until([&] { return E().Scenes().ActiveIndex() == SceneID::MenuHome; });
    // Remote settings at about 5 s, the app-open wait gives up when the counter passes
    // 6.8 s, then 100 % and 0.4 s before the home screen shows.
    EXPECT_GT(t, 6.8);
    // The upper bound is what proves the shared counter: 5 s are already on it when the second
    // wait begins, leaving about 1.8 s. Two separate counters would need about 5 + 6.8 = 11.8 s.
    EXPECT_LT(t, 7.8);
    EXPECT_EQ(m_startup.accumulated, (std::vector<std::string>{"game_open"}));
}

TEST_F(StartupTest, FirstStartGoesToTheLevelAndMarksTheFirstJoin) {
    // No first-join mark is set beforehand, which is what makes this a first start.
    E().Scenes().LoadScene(SceneID::SplashScreen);
    EXPECT_GE(Until([&] { return E().Scenes().ActiveIndex() == SceneID::MainGame; }), 0.4);
    EXPECT_EQ(S().Prefs().GetInt("first_time_join_game"), 1);
    EXPECT_EQ(m_startup.logged, (std::vector<std::string>{"first_game_open", "level_start"}));
}

TEST_F(StartupTest, FirstPassThroughTheLoadingSceneTakesTwoSecondsLaterOnesDoNot) {
    E().Scenes().LoadScene(SceneID::MenuHome);
    E().Step(0.016);
    // Goes through the session's scene manager, which passes by the loading scene. The engine's
    // own manager, used above, loads the target directly.
    S().Scenes().LoadScene(SceneID::MainGame);
    double first = Until([&] { return E().Scenes().ActiveIndex() == SceneID::MainGame; });
    S().Scenes().LoadScene(SceneID::MenuHome);
    double second = Until([&] { return E().Scenes().ActiveIndex() == SceneID::MenuHome; });
    EXPECT_GE(first, 2.0);
    EXPECT_LT(second, 1.0);
    // The saved scene is the destination, not the loading scene passed on the way.
    EXPECT_EQ(S().Scenes().CurrentSceneSave, SceneID::MenuHome);
}

TEST_F(StartupTest, CurtainIgnoresASecondRequestAndOpensWhenTheNextScreenAsks) {
    E().Scenes().LoadScene(SceneID::MenuHome);
    E().Step(0.016);
    auto& curtain = S().Loading();
    curtain.LoadScene(SceneID::MainGame, nullptr, false);
    // Stops part of the way through the closing, so that the second request arrives while the
    // first is still running.
    E().Advance(0.3);
    curtain.LoadScene(SceneID::MenuHome, nullptr, false);  // ignored: still closing
    EXPECT_EQ(curtain.StateName(), "closing");
    E().Advance(0.5);
    // After 0.3 + 0.5 = 0.8 s the first request has been carried out; the ignored one was not
    // queued behind it.
    EXPECT_EQ(E().Scenes().ActiveIndex(), SceneID::MainGame);
    EXPECT_EQ(curtain.StateName(), "closed");
    // The curtain stays closed over the loaded scene until this call, so a new screen can finish
    // its set-up unseen.
    curtain.CloseLoadingScene();
    E().Advance(1.5);
    EXPECT_EQ(curtain.StateName(), "open");
}

TEST_F(StartupTest, LoadingOverlayTimesOutUnlessKept) {
    auto& overlay = S().LoadingScreen();
    int failed = 0;
    overlay.OnLoadingScreen([] {}, [&] { ++failed; }, false);
    E().Advance(9.9);
    EXPECT_TRUE(overlay.IsLoading());
    // Brings the total to 10.1 s, so the time-out falls between 9.9 and 10.1 s. The failure
    // callback runs once.
    E().Advance(0.2);
    EXPECT_FALSE(overlay.IsLoading());
    EXPECT_EQ(failed, 1);

    overlay.OnLoadingScreen(true);
    E().Scenes().LoadScene(SceneID::MenuHome);
    E().Advance(12);
    EXPECT_TRUE(overlay.IsLoading());  // kept: past the time-out and a scene load
    // A kept overlay does not end by itself, so whoever asked for it must make this call.
    overlay.OffLoadingScreen();
    EXPECT_FALSE(overlay.IsLoading());
}

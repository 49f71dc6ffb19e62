// The level controller on a headless level screen: a win reports and advances the main track
// 0.8 s after the last match, while a daily level's win leaves both alone; everything a win
// grants comes then, the dialogs after it grant nothing and each bonus comes once; a loss ends
// play until a continue; the label shows a daily level's date and the coins follow the profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsService.h"
#include "analytics/TrackingManager.h"
#include "app/PopupHost.h"
#include "app/Scenes.h"
#include "app/driver/BoardDriver.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "framework/SceneID.h"
#include "level/LevelDialogs.h"
#include "level/LevelScene.h"
#include "level/MainGameController.h"
#include "level/UIMainGameController.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"
#include "support/SessionFixture.h"

namespace Brivane::Tessly {
namespace {

namespace fs = std::filesystem;

// Keeps the names of the analytics events.
class RecordingTransport : public IEventTransport {
  public:
    // The list is borrowed, not owned: it has to outlive the transport for as long as events may
    // be submitted.
    explicit RecordingTransport(std::vector<std::string>* names) : m_names(names) {}
    void Submit(EventRecord record) override {
        // Other streams are dropped, so an event of the same name sent elsewhere can't raise a
        // count.
        if (record.Stream == "analytics") m_names->push_back(record.Name);
    }
    // Submit handles each record on the spot, so nothing is ever queued and WaitIdle can answer
    // true without waiting.
    std::size_t Pending() const override { return 0; }
    bool WaitIdle(std::chrono::milliseconds) override { return true; }
    void Stop() override {}

  private:
    std::vector<std::string>* m_names;
};

// Runs the real level controller in a headless session. SetUp swaps in the recorder and registers
// the level scene, StartLevel loads it, and the tests then call the controller directly and move
// time on with Advance.
class LevelController : public SessionFixture {
  protected:
    engine::EngineOptions Options() override {
        engine::EngineOptions o = SessionFixture::Options();
        o.assetRoots.insert(o.assetRoots.begin(), fs::path(TESSLY_TEST_DATA) / "boardscreen");
        // A fixed seed keeps the random choices of a run repeatable.
        o.seed = 11;
        return o;
    }
    void SetUp() override {
        SessionFixture::SetUp();
        // Installed before the profile and lives are initialized, so events from that point on
        // reach the recorder.
        S().Analytics().Install(std::make_unique<RecordingTransport>(&m_events), {"session", "device"});
        S().Tracking().SetServiceReadyProvider([] { return true; });
        S().Profile().Initialize();
        S().Lives().Initialize();
        S().Profile().SetIsFinishTutGameplay(true);
        S().Ads().SetSkipAdsProvider([] { return true; });  // rewarded advertisements pay at once
        // The builder runs when the scene is loaded, not here, so it works with the session's
        // state at that moment.
        E().Scenes().Register(SceneID::MainGame, "MainGame",
                              [this](engine::Node& root) { BuildLevelScene(LevelServicesOf(S()), root); });
    }
    void TearDown() override { SessionFixture::TearDown(); }
    // Returns null when there is no active scene or no controller in it, so callers assert on the
    // result before using it.
    MainGameController* StartLevel(int level) {
        // The level has to be in the profile before the load, because the scene builder receives
        // only the services and the root node.
        S().Profile().SetLevel(level);
        E().Scenes().LoadScene(SceneID::MainGame);
        // Gives the scene time to load and start before the controller is looked up.
        E().Advance(0.2);
        engine::Node* root = E().Scenes().ActiveRoot();
        return root ? root->GetBehaviourInChildren<MainGameController>() : nullptr;
    }
    int Count(const std::string& name) const {
        return int(std::count(m_events.begin(), m_events.end(), name));
    }

    std::vector<std::string> m_events;
};

TEST_F(LevelController, WinReportsAndAdvancesTheMainTrackButNotADailyLevel) {
    for (bool daily : {false, true}) {
        SCOPED_TRACE(daily ? "daily level" : "main track");
        // Both rounds share one recorder, so the first round's events must go before the daily
        // round is counted.
        m_events.clear();
        // Set before StartLevel so that the level is started in the right mode.
        S().Game().IsPlayingDailyMode = daily;
        MainGameController* c = StartLevel(2);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->CurrentState, GameState::Playing);
        c->OnWinGame();
        // 0.7 s is just short of the 0.8 s delay and the next 0.2 s brings it to 0.9 s, so the two
        // checks stand on either side of the moment the win takes effect.
        E().Advance(0.7);
        EXPECT_EQ(c->CurrentState, GameState::Playing) << "the last tiles are still landing";
        E().Advance(0.2);
        EXPECT_EQ(c->CurrentState, GameState::GameOver);
        // StartLevel puts the level back to 2 in each round, so the daily round isn't affected by
        // the 3 reached on the main track.
        EXPECT_EQ(S().Profile().Level(), daily ? 2 : 3);
        EXPECT_EQ(Count("level_completed"), daily ? 0 : 1);
        EXPECT_EQ(Count("checkpoint_02"), daily ? 0 : 1);
    }
    S().Game().IsPlayingDailyMode = false;
}

TEST_F(LevelController, AWinIsGrantedOnceWhenItComesAndEachBonusOnce) {
    MainGameController* c = StartLevel(2);
    ASSERT_NE(c, nullptr);
    ProfileManager& p = S().Profile();
    const int coins = p.Coin();
    c->OnWinGame();
    E().Advance(0.9);
    ASSERT_TRUE(c->LastWin());
    // A copy, so the expected amounts stay put whatever the controller does with its own record
    // later.
    const WinOutcome win = *c->LastWin();
    ASSERT_TRUE(win.Chest) << "the first win fills the first chest";
    const int granted = coins + win.Coins + win.Chest->Coins;
    EXPECT_EQ(p.Coin(), granted) << "the level's coins and the chest's, at once";
    // The board, its meters and the chest screen only show it.
    E().Advance(10);
    EXPECT_EQ(p.Coin(), granted);
    // The second round repeats both requests and must add nothing. The sum below therefore holds
    // ClaimX3Coins once, being only the extra over the coins already paid, and the chest's coins
    // once more.
    for (int press = 0; press < 2; ++press) {
        c->GrantWinBonus(WinBonus::ClaimX3);
        c->GrantWinBonus(WinBonus::ChestTwice);
    }
    EXPECT_EQ(p.Coin(), granted + win.ClaimX3Coins + win.Chest->Coins);
}

TEST_F(LevelController, LossEndsPlayUntilAContinue) {
    MainGameController* c = StartLevel(2);
    ASSERT_NE(c, nullptr);
    c->OnLoseGame();
    // Checked without an Advance: unlike a win, a loss takes effect within the call.
    EXPECT_EQ(c->CurrentState, GameState::GameOver);
    EXPECT_EQ(Count("level_fail"), 1);
    EXPECT_FALSE(c->UseBooster(BoosterType::Shuffle)) << "no booster acts after the end";
    c->OnPlayOnLevel();
    EXPECT_EQ(c->CurrentState, GameState::Playing);
}

TEST_F(LevelController, LabelShowsTheDailyDateAndCoinsFollowTheProfile) {
    // The date is stored before the level starts, and months count from 1, so 3 reads as March.
    S().Profile().Change(false, [](UserDataModel& r) {
        r.DailyData.CurrentYear = 2026;
        r.DailyData.CurrentMonth = 3;
        r.DailyData.CurrentDay = 14;
    });
    S().Game().IsPlayingDailyMode = true;
    MainGameController* c = StartLevel(2);
    ASSERT_NE(c, nullptr);
    engine::Node* root = E().Scenes().ActiveRoot();
    EXPECT_EQ(root->FindDeep("LevelLabel")->GetText()->text, "March 14");
    S().Game().IsPlayingDailyMode = false;
    // The scene is not reloaded after the mode is switched off, so LevelLabel has to work out its
    // text from the current mode when called.
    EXPECT_EQ(c->GetUIController()->LevelLabel(), "Level 2");
    // A coin change made anywhere shows at once.
    S().Profile().CurrencyCoinEarn(40, ProfileManager::CURRENCY_ADS);
    // No time passes between the earning and this check, so the text must be updated by the change
    // itself and not on a later frame.
    EXPECT_EQ(root->FindDeep("TxtCoin")->GetText()->text, std::to_string(S().Profile().Coin()));
}

}  // namespace
}  // namespace Brivane::Tessly

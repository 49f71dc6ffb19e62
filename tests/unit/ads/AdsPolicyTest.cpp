// The ad policy and the adapter against the simulated network, on the virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ads/AdsManager.h"
#include "ads/BVAdsEvent.h"
#include "ads/BVAdsSettings.h"
#include "ads/MediationAdsController.h"
#include "ads/SimulatedAdNetwork.h"
#include "analytics/AnalyticsService.h"
#include "config/BVGameConfig.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"
#include "framework/UILoadingScreen.h"
#include "support/SessionFixture.h"

using namespace Brivane;
using namespace Brivane::Ads;

namespace {

// Runs the session's ad manager against a simulated network whose fill, latency, countdown and
// connectivity the tests choose, while time moves only when a test advances the engine. SetUp
// installs the ad units, the network factory and the level and reachability providers, and leaves
// the network itself to the factory. A test then adjusts m_behaviour and m_remote, calls Start,
// and from there on steers the running network through m_network. The refusals checked here depend
// on elapsed seconds, so the sums of the Advance calls matter.
class AdsPolicyTest : public Tessly::SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        BVAdsSettings units;
        units.MediationInterstitialID = "inter";
        units.MediationRewardedID = "rewarded";
        units.MediationBannerID = "banner";
        units.AndroidAppOpenID = "appopen";
        S().Ads().SetAdsSettings(units);
        m_behaviour.Countdown = 1.0;
        m_behaviour.InitLatency = 0.1;
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::AppOpen})
            m_behaviour.For(f).Latency = 0.5;
        // The caller of the factory receives ownership; m_network is only a borrowed view of the
        // same object, so it must not be used before the factory has run or after the manager has
        // let the network go.
        S().Ads().SetNetworkFactory([this](engine::Engine& e) {
            auto n = std::make_unique<SimulatedAdNetwork>(e, m_behaviour);
            m_network = n.get();
            return n;
        });
        S().Ads().SetPlayerLevelProvider([this] { return m_level; });
        // Reads as reachable while no network exists yet; afterwards it follows the network's own
        // Offline flag, so the policy and the simulation agree about the connection.
        S().Ads().SetNetworkReachableProvider(
            [this] { return !m_network || !m_network->Behaviour().Offline; });
        // The tests' arithmetic is built on these seconds: 30 from launch to the first
        // interstitial, 30 between two of them, and 15 after a rewarded one.
        m_remote.InterstitialFirstTimeShow = 30;
        m_remote.InterstitialTimeShow = 30;
        m_remote.RewardedTimeShow = 15;
    }
    void TearDown() override { SessionFixture::TearDown(); }
    // Call it after the unit settings and behaviour are in place. The default 2 s outlasts the 0.1
    // s set-up and a 0.5 s load, and it also counts as time since launch: a later Advance(29)
    // makes 31 s.
    AdsManager& Start(double settle = 2.0) {
        AdsManager& ads = S().Ads();
        ads.InitConsent(false);
        ads.SetupConfig(&m_remote);
        m_engine->Advance(settle);
        return ads;
    }
    // Requires the current controller to be the mediation adapter, because the result of the cast
    // is dereferenced without a check.
    MediationAdsController& Adapter() {
        return *dynamic_cast<MediationAdsController*>(S().Ads().CurrentAdsController);
    }
    double Now() { return m_engine->Clock().Time(); }

    AdNetworkBehaviour m_behaviour;
    SimulatedAdNetwork* m_network = nullptr;
    Tessly::RemoteConfigDataModel m_remote;
    int m_level = 10;
};

TEST_F(AdsPolicyTest, FailedLoadsBackOffTwoFourEightSixteenAndSuccessResets) {
    // With no fill each load fails, and with no latency it fails at once, so the gap between two
    // requests is the back-off alone.
    m_behaviour.Interstitial.Fill = 0;
    m_behaviour.Interstitial.Latency = 0;
    std::vector<double> requests;
    S().Ads().Events().Interstitial.OnAdRequestEvent.Subscribe([&] { requests.push_back(Now()); });
    AdsManager& ads = Start(0.1);
    // The four waits add up to 30 s; the extra second leaves room for the fifth request and its
    // failure.
    m_engine->Advance(2 + 4 + 8 + 16 + 1);
    ASSERT_GE(requests.size(), 5u);
    const double expected[] = {2, 4, 8, 16};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(requests[i + 1] - requests[i], expected[i], 0.1) << "gap " << i;
    EXPECT_EQ(Adapter().CountRetryInterstitial(), 5);  // the fifth request failed too

    m_network->Behaviour().Interstitial.Fill = 1;
    // The next doubling would be 32 s, so 33 s is long enough to reach a request that is now
    // filled.
    m_engine->Advance(33);
    EXPECT_TRUE(ads.IsInterstitialAdsLoaded());
    EXPECT_EQ(Adapter().CountRetryInterstitial(), 0);
}

TEST_F(AdsPolicyTest, RewardedOutcomeIsOnePerShowWhateverTheNoticeOrder) {
    struct Case {
        const char* name;
        double rewardAfterClose;  // < 0: at the countdown's end
        bool watchedToEnd;
        bool success;
    };
    // The two late rewards lie on either side of the grace period after closing: 0.05 s is still
    // accepted, 0.5 s is not.
    const Case cases[] = {{"reward before close", -1, true, true},
                          {"reward 0.05 s after close", 0.05, true, true},
                          {"reward 0.5 s after close (too late)", 0.5, true, false},
                          {"closed without reward", -1, false, false}};
    AdsManager& ads = Start();
    for (const Case& c : cases) {
        m_network->Behaviour().RewardAfterClose = c.rewardAfterClose;
        ASSERT_TRUE(ads.HasVideoRewawrded()) << c.name;
        int ok = 0, failed = 0;
        ads.ViewRewardedVideo([&] { ++ok; }, [&] { ++failed; }, "booster_undo", true);
        m_engine->Advance(0.1);
        ASSERT_EQ(m_network->ShowingFormat(), AdFormat::Rewarded) << c.name;
        // The countdown is 1.0 s and 0.1 s has already passed, so the advertisement has reached
        // its end before it is closed.
        if (c.watchedToEnd) m_engine->Advance(1.0);
        m_network->CloseAd(c.watchedToEnd);
        // Long enough for the reward that comes 0.5 s late and for the 0.5 s load of the
        // advertisement the next case needs.
        m_engine->Advance(1.5);
        // Exact counts catch a show that reports both outcomes, or one outcome twice.
        EXPECT_EQ(ok, c.success ? 1 : 0) << c.name;
        EXPECT_EQ(failed, c.success ? 0 : 1) << c.name;
        EXPECT_FALSE(S().LoadingScreen().IsLoading()) << c.name;
    }
}

TEST_F(AdsPolicyTest, RewardedWaitGivesUpAfterAboutFivePointTwoSeconds) {
    // A load of 100 s cannot finish during the test, so the wait has to end by its own limit.
    m_behaviour.Rewarded.Latency = 100;
    AdsManager& ads = Start();
    double began = -1, ended = -1;
    S().Bus().RegisterListener(
        BVEventID::AdsStartWaitToShow,
        EventHandler::Free(this, [&](const EventParam&) { began = m_engine->Clock().UnscaledTime(); }));
    S().Bus().RegisterListener(
        BVEventID::AdsWaitCompleted,
        EventHandler::Free(&ended, [&](const EventParam&) { ended = m_engine->Clock().UnscaledTime(); }));
    int ok = 0, failed = 0;
    ads.ViewRewardedVideo([&] { ++ok; }, [&] { ++failed; }, "continue", true);
    EXPECT_TRUE(S().LoadingScreen().IsLoading());
    m_engine->Advance(7);
    // The start value is -1, so this proves the start event arrived before the difference is
    // taken.
    ASSERT_GE(began, 0);
    EXPECT_NEAR(ended - began, 5.2, 0.05);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ads.LastNoAdsText(), "No ads available");
    EXPECT_FALSE(S().LoadingScreen().IsLoading());
}

TEST_F(AdsPolicyTest, RewardedCanSkipGrantsTheRewardWithoutAMessage) {
    m_behaviour.Rewarded.Latency = 100;
    m_remote.RewardedCanSkip = true;
    AdsManager& ads = Start();
    int ok = 0;
    ads.ShowRewardedAds("coin", [&] { ++ok; });
    // 6 s outlasts the wait of about 5.2 s, after which the reward is given although nothing was
    // shown.
    m_engine->Advance(6);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(ads.LastNoAdsText().empty());
}

TEST_F(AdsPolicyTest, NoNetworkAndNothingLoadedShowsTheNoNetworkNoticeWithoutOverlay) {
    m_behaviour.Offline = true;
    AdsManager& ads = Start();
    int failed = 0;
    ads.ViewRewardedVideo(nullptr, [&] { ++failed; }, "booster_pop", true);
    // No time is advanced after the call, so the failure must be reported before it returns.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ads.LastNoAdsText(), AdsManager::NO_NETWORK_TEXT);
    EXPECT_FALSE(S().LoadingScreen().IsLoading());
    EXPECT_FALSE(m_network->ShowingFormat().has_value());
}

TEST_F(AdsPolicyTest, FirstInstallChanceIsSkippedThenTheTimeRulesApply) {
    m_remote.IsFirstUserShowInterstitial = false;
    AdsManager& ads = Start();
    m_engine->Advance(29);  // 31 s since launch
    // At 31 s the 30 s launch rule is already met, which leaves the first-install rule as the
    // reason for the refusal. The same call two lines on succeeds at the same clock time.
    EXPECT_FALSE(ads.ShowInterstitialAds(false, "")) << "the first chance after installation";
    EXPECT_EQ(S().Prefs().GetInt(AdsManager::FIRST_TIME_JOINGAME_SHOW_ADS), 1);
    EXPECT_TRUE(ads.ShowInterstitialAds(false, ""));
    m_engine->Advance(1.5);
    m_network->CloseAd();
    m_engine->Advance(1.0);
    EXPECT_FALSE(ads.ShowInterstitialAds(false, "")) << "30 s since the last one closed are needed";
    m_engine->Advance(30);
    // A rewarded advertisement that just ended holds the next interstitial for 15 s.
    ads.ShowRewardedAds("coin", [] {});
    m_engine->Advance(1.5);
    m_network->CloseAd();
    m_engine->Advance(1.0);
    // About 33.5 s have passed since the interstitial closed, so its 30 s rule is met; only 1 s
    // has passed since the rewarded one closed, and that is what refuses.
    EXPECT_FALSE(ads.ShowInterstitialAds(false, ""));
    EXPECT_TRUE(ads.ShowInterstitialAds(true, "")) << "forced";
}

TEST_F(AdsPolicyTest, FirstInterstitialOfARunWaitsForTheFirstTimeSetting) {
    AdsManager& ads = Start();  // 2 s since launch
    EXPECT_FALSE(ads.ShowInterstitialAds(false, ""));
    m_engine->Advance(29);
    EXPECT_TRUE(ads.ShowInterstitialAds(false, ""));
    // The level provider reads m_level at the time of asking, so the change from 10 to 4 takes
    // effect without a new Start.
    m_level = 4;
    m_engine->Advance(1.5);
    m_network->CloseAd();
    // 60 s is well past the 30 s interval, which leaves the level as the reason nothing appears.
    m_engine->Advance(60);
    ads.TesslyShowInterstitial();
    m_engine->Advance(0.1);
    EXPECT_FALSE(m_network->ShowingFormat().has_value()) << "below the level gate";
}

TEST_F(AdsPolicyTest, SkipAdsGrantsRewardsAtOnceAndShowsNothing) {
    m_remote.BannerPosition = 1;
    AdsManager& ads = Start();
    // Switched on after Start has let the loads finish, so nothing being shown is not for want of
    // a loaded advertisement.
    S().BuildConfig().IsDebugMode = true;
    S().BuildConfig().DebugConfig.IsSkipAds = true;
    int ok = 0;
    ads.ShowRewardedAds("booster_shuffle", [&] { ++ok; });
    EXPECT_EQ(ok, 1);
    m_engine->Advance(40);
    EXPECT_FALSE(ads.ShowInterstitialAds(true, ""));
    ads.ShowBannerInGame();
    ads.ShowAppOpenAds();
    m_engine->Advance(2);
    EXPECT_FALSE(m_network->ShowingFormat().has_value());
    EXPECT_FALSE(m_network->IsBannerShowing(AdFormat::Banner));
    EXPECT_EQ(ads.GetBannerHeight(), 0);
    S().BuildConfig().DebugConfig.IsSkipAds = false;
    // Android counts a dp as one pixel at 160 dpi, so 50 dp × 320 / 160 = 100 pixels.
    EXPECT_EQ(ads.GetBannerHeight(), 100);  // 50 dp at 320 dpi
}

}  // namespace

// The attribution manager: set-up paths, the wait for the ad SDK and the 0.5 s flush,
// switched-off events, the attribution result.
#include "AnalyticsFixture.h"

using namespace Brivane;
using namespace AnalyticsTest;

// Checks when attribution events leave the manager and under which token. The fixture's default
// settings send at once; Waiting describes a set-up that queues events until the ad SDK reports
// success on the bus. What was sent is read back from the recorder's attribution stream, where the
// order shows which events had to wait.
class MMPManagerTest : public AnalyticsFixture {
  protected:
    MMPSettings Waiting() {
        MMPSettings s;
        // The two flags together make the manager wait for AdsSDKInitSuccess.
        s.IsManualSetup = true;
        s.IsWaitCallbackSetup = true;
        s.AppID = "secret-app-id";
        s.EventLevelStart = "tok_start";
        return s;
    }
};

TEST_F(MMPManagerTest, WithoutManualSetupTheBridgeIsReadyAtOnce) {
    auto& m = Attribution();
    EXPECT_TRUE(m.IsInitCompleted());
    m.LogEventWithLevel("tok", 4);
    EXPECT_EQ(m.QueuedCount(), 0u);
    EXPECT_EQ(Names("attribution"), (std::vector<std::string>{"tok"}));
}

TEST_F(MMPManagerTest, WaitsForTheAdSdkThenFlushesHalfASecondLater) {
    Make(Waiting());
    auto& m = Attribution();
    // The tracker passes the level start on to the attribution manager, so this and the revenue
    // below make the two queued events.
    Tracking().LogLevelStart(2);
    m.LogAdRevenue("net", 0.01, "USD");
    E().Advance(2.0);
    EXPECT_FALSE(m.IsSdkStarted());
    EXPECT_EQ(m.QueuedCount(), 2u);
    Bus().PostEvent(BVEventID::AdsSDKInitSuccess);
    EXPECT_TRUE(m.IsInitCompleted());
    m.LogEventWithLevel("tok_later", 9);  // sent at once, ahead of the older ones
    // 0.4 s stops short of the 0.5 s flush; the further 0.2 s makes 0.6 s and passes it.
    E().Advance(0.4);
    EXPECT_EQ(Names("attribution"), (std::vector<std::string>{"tok_later"}));
    E().Advance(0.2);
    EXPECT_EQ(Names("attribution"), (std::vector<std::string>{"tok_later", "tok_start", "ad_revenue"}));
    ASSERT_NE(Last("ad_revenue"), nullptr);
    EXPECT_EQ(Last("ad_revenue")->Parameters.at(0).Name, "source");
    EXPECT_EQ(m.QueuedCount(), 0u);
}

TEST_F(MMPManagerTest, EmptyTokenSwitchesTheEventOff) {
    auto& m = Attribution();
    m.LogEventAdsRewarded(3, "continue");  // no rewarded token in these settings
    m.LogEventUserJourney("x", 1);
    m.LogEvent("");
    EXPECT_TRUE(Names("attribution").empty());
}

TEST_F(MMPManagerTest, EmptyCampaignIsReportedAsUnknown) {
    Ready();
    Attribution().OnAttributionChanged({""});
    Attribution().OnAttributionChanged({"spring"});
    ASSERT_EQ(Names(), (std::vector<std::string>{"mmp_attribution", "mmp_attribution"}));
    EXPECT_EQ(std::get<std::string>(m_sink->records[0].Parameters.at(0).Value), "unknown");
    EXPECT_EQ(std::get<std::string>(m_sink->records[1].Parameters.at(0).Value), "spring");
}

TEST(MMPSettingsTest, ReadsOurFileAndRejectsDamage) {
    MMPSettings s;
    std::string error;
    ASSERT_TRUE(
        MMPSettings::FromJson(R"({"isWaitCallbackSetup": false, "EventLevelStart": "a"})", s, &error));
    // The text does not mention this field, so it keeps its default of true.
    EXPECT_TRUE(s.IsManualSetup);
    EXPECT_FALSE(s.IsWaitCallbackSetup);
    EXPECT_EQ(s.EventLevelStart, "a");
    EXPECT_FALSE(MMPSettings::FromJson("{", s, &error));
    // A number where a string belongs fails the read, just as the cut-off text above does.
    EXPECT_FALSE(MMPSettings::FromJson(R"({"appID": 5})", s, &error));
    EXPECT_EQ(s.EventLevelStart, "a");  // untouched by a failed read
}

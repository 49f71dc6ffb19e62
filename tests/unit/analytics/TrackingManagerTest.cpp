// The tracker's rules: the wait for the service, shared parameters, the per-device
// counters, pair arrays, impressions and currency events.
#include <unistd.h>

#include "AnalyticsFixture.h"
#include "engine/tween/TweenManager.h"

using namespace Brivane;
using namespace AnalyticsTest;

namespace {

// "name=s:value,name=i:3,name=d:0.5"
std::string Params(const EventRecord* r) {
    // A null record, which the PairArrays test shows Last giving for an event that was not
    // recorded, turns into a text that no expected list equals, so a missing event fails as a
    // readable mismatch and not as a crash.
    if (!r) return "(missing)";
    std::string out;
    // Parameters are joined in the order they are stored, so the expectations below pin their
    // order as well as their values. The type letter keeps the text "7" (s:7) apart from the
    // number 7 (i:7), and std::to_string prints a double with six decimals, so 0.5 reads
    // d:0.500000.
    for (const auto& p : r->Parameters) {
        if (!out.empty()) out += ',';
        out += p.Name + '=';
        if (auto s = std::get_if<std::string>(&p.Value))
            out += "s:" + *s;
        else if (auto i = std::get_if<std::int64_t>(&p.Value))
            out += "i:" + std::to_string(*i);
        else
            out += "d:" + std::to_string(std::get<double>(p.Value));
    }
    return out;
}

}  // namespace

class TrackingManagerTest : public AnalyticsFixture {};

// Events logged before the service is ready are handed over at once, marked held (the
// outbox keeps them durable until it is told the service is ready); the ready event
// releases them, and later events are not held.
TEST_F(TrackingManagerTest, EventsBeforeReadinessAreHeldThenReleasedThenSentAtOnce) {
    auto& t = Tracking();
    t.LogEvent("first");
    t.LogEvent("second", "p", "v");
    t.LogEvent("third", "p", 2.5);
    ASSERT_EQ(Names(), (std::vector<std::string>{"first", "second", "third"}));
    for (const auto& r : m_sink->records) EXPECT_TRUE(r.Held) << r.Name;
    // The held events are also what QueuedCount counts: three here, and none once the ready event
    // has released them.
    EXPECT_EQ(t.QueuedCount(), 3u);
    EXPECT_EQ(m_sink->releases, 0);
    Ready();
    EXPECT_EQ(m_sink->releases, 1);
    t.LogEvent("fourth");
    EXPECT_FALSE(m_sink->records.back().Held);
    EXPECT_EQ(t.QueuedCount(), 0u);
    // Sequence numbers follow the order of logging.
    for (std::size_t i = 1; i < m_sink->records.size(); ++i)
        EXPECT_LT(m_sink->records[i - 1].Sequence, m_sink->records[i].Sequence);
}

TEST_F(TrackingManagerTest, ReadinessProviderDecidesWithoutTheEvent) {
    bool ready = false;
    // The lambda captures ready by reference, so setting the flag below is enough for the next
    // event to go out unheld. Ready() is not called in this test.
    Tracking().SetServiceReadyProvider([&] { return ready; });
    auto& t = Tracking();
    t.LogEvent("held");
    ready = true;
    t.LogEvent("direct");
    ASSERT_EQ(Names(), (std::vector<std::string>{"held", "direct"}));
    EXPECT_TRUE(m_sink->records[0].Held);
    EXPECT_FALSE(m_sink->records[1].Held);
}

TEST_F(TrackingManagerTest, AccumulatedCountIsZeroThenOneAcrossLaunches) {
    Ready();
    // The count sent is the number of earlier logs of this event on the device, not including the
    // present one: 0 on the first launch and 1 after the restart, which shows that it was saved in
    // the data folder.
    Tracking().LogEventAccumulated(TrackingEventName::GAME_OPEN);
    EXPECT_EQ(Params(Last("game_open")), "connection=s:online,accumulated_count=i:0");
    Restart();  // the same data folder
    Ready();
    Tracking().SetReachability(
        std::make_unique<FixedReachability>(engine::NetworkReachability::NotReachable));
    // The caller's pair comes first, then the connection and the count that the tracker adds. The
    // connection follows the reachability object set just above, hence offline.
    Tracking().LogEventAccumulated(TrackingEventName::GAME_OPEN, {"a", "b"});
    EXPECT_EQ(Params(Last("game_open")), "a=s:b,connection=s:offline,accumulated_count=i:1");
}

TEST_F(TrackingManagerTest, CheckpointOncePerDeviceAndOnlyForTheFirstTwentyLevels) {
    Ready();
    auto& t = Tracking();
    // Traced through: the first 5 gives level_completed and checkpoint_05, the second 5 only
    // level_completed, and the direct LogCheckpoint(5) nothing, because that checkpoint is already
    // spent. Level 21 is past the limit and gives level_completed alone, while 20 is still inside
    // it and gives checkpoint_20 too.
    t.LogLevelCompleted(5);
    t.LogLevelCompleted(5);
    t.LogCheckpoint(5);
    t.LogLevelCompleted(21);
    t.LogLevelCompleted(20);
    EXPECT_EQ(Names(), (std::vector<std::string>{"level_completed", "checkpoint_05", "level_completed",
                                                 "level_completed", "level_completed", "checkpoint_20"}));
    EXPECT_EQ(Params(Last("level_completed")), "level=s:20");
}

TEST_F(TrackingManagerTest, PairArrays) {
    Ready();
    Tracking().SetContextProvider([] { return TrackingContext{12}; });
    auto& t = Tracking();
    // A key without a value at the end of the list is dropped and the event still goes out with
    // its complete pairs.
    t.LogEvent("pairs_odd", std::vector<std::string>{"a", "1", "b"});
    EXPECT_EQ(Params(Last("pairs_odd")), "a=s:1");
    // Two string literals in braces could also construct one std::string from a pair of iterators,
    // so this call checks that they are taken as a name and its value.
    t.LogEvent("pairs_list", {"x", "y"});
    EXPECT_EQ(Params(Last("pairs_list")), "x=s:y");
    t.LogEvent("with_id", "abc");
    EXPECT_EQ(Params(Last("with_id")), "id=s:abc");

    // These two calls are stricter than LogEvent: an odd list rejects the whole event, and the
    // accumulated one leaves its stored counter untouched.
    t.LogEventLevel("level_odd", {"a", "b", "c"});
    t.LogEventAccumulated("acc_odd", {"a", "b", "c"});
    EXPECT_EQ(Last("level_odd"), nullptr);
    EXPECT_EQ(Last("acc_odd"), nullptr);
    EXPECT_FALSE(S().Prefs().HasKey("acc_odd"));  // nothing counted either

    // With no pairs given, the level comes from the context provider set at the top of the test.
    t.LogEventLevel(TrackingEventName::BOOSTER_UNDO_USE);
    EXPECT_EQ(Params(Last("booster_undo_use")), "level=s:12,connection=s:online");
}

TEST_F(TrackingManagerTest, AdmobImpressionIsOneEventOthersTwo) {
    Ready();
    auto& t = Tracking();
    t.LogAdImpression("Admob", "src", "unit", "banner", 0.25, "USD");
    EXPECT_EQ(Names(), (std::vector<std::string>{"bv_ad_impression"}));
    // Names() lists everything since the start of the test, so the first entry is still the Admob
    // event and only the last two belong to this call.
    t.LogAdImpression("Mediation", "src", "unit", "rewarded", 0.5, "USD");
    EXPECT_EQ(Names(), (std::vector<std::string>{"bv_ad_impression", "bv_ad_impression", "ad_impression"}));
    EXPECT_EQ(
        Params(Last("ad_impression")),
        "ad_platform=s:Mediation,ad_source=s:src,ad_unit_name=s:unit,ad_format=s:rewarded,value=d:0.500000,"
        "currency=s:USD");
}

TEST_F(TrackingManagerTest, CurrencyAndLevelEventsReachAttributionToo) {
    Ready();
    auto& t = Tracking();
    t.LogVirtualCurrencyEarn("coin", 50, "S", 7);
    t.LogVirtualCurrencySpend("coin", 30, "booster", 8);
    t.LogLevelStart(3);
    EXPECT_EQ(Params(Last("earn_virtual_currency")),
              "virtual_currency_name=s:coin,value=i:50,source=s:S,level=i:7");
    EXPECT_EQ(Params(Last("spend_virtual_currency")),
              "virtual_currency_name=s:coin,value=i:30,item_name=s:booster,level=i:8");
    // Each call also writes to the attribution stream under a token. There the numbers travel as
    // strings (s:50 against i:50), and the item bought is sent as the source.
    EXPECT_EQ(Names("attribution"), (std::vector<std::string>{"tok_earn", "tok_spend", "tok_start"}));
    EXPECT_EQ(Params(Last("tok_earn")), "currency=s:coin,value=s:50,level_name=s:7,source=s:S");
    EXPECT_EQ(Params(Last("tok_spend")), "currency=s:coin,value=s:30,level_name=s:8,source=s:booster");
    EXPECT_EQ(Params(Last("tok_start")), "level_name=s:3");
}

// The event bus: snapshot per post, last-equal removal, empty entries dropped on
// post, identity-based handler equality and failures reaching the poster.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/EventDispatcher.h"

using Brivane::BVEventID;
using Brivane::EventDispatcher;
using Brivane::EventHandler;
using Brivane::EventParam;

namespace {

enum class Booster { Undo, Shuffle, Pop };

// Both receivers append to one vector through this pointer, so its order is the order of delivery
// across receivers, not just a count for each.
struct Recorder {
    std::string name;
    std::vector<std::string>* calls = nullptr;
    void OnEvent(const EventParam&) { calls->push_back(name); }
    void OnOther() { calls->push_back(name + ".other"); }
};

class EventDispatcherTest : public ::testing::Test {
  protected:
    EventDispatcher bus;
    std::vector<std::string> calls;
    Recorder a{"a", &calls};
    Recorder b{"b", &calls};

    // Builds a new handler on each call. Removing with On(a) therefore works only because handlers
    // compare by receiver and method, not by being the same object.
    static EventHandler On(Recorder& r) { return EventHandler::Bind<&Recorder::OnEvent>(&r); }
};

TEST_F(EventDispatcherTest, EmptyChainIsDroppedOnPostAndRegisterCreatesItAfresh) {
    bus.RegisterListener(BVEventID::CoinChanged, On(a));
    bus.RemoveListener(BVEventID::CoinChanged, On(a));
    EXPECT_TRUE(bus.HasEntry(BVEventID::CoinChanged));  // kept after removal
    bus.PostEvent(BVEventID::CoinChanged);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(bus.HasEntry(BVEventID::CoinChanged));

    bus.RegisterListener(BVEventID::CoinChanged, On(a));
    bus.PostEvent(BVEventID::CoinChanged);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventDispatcherTest, UnknownKeysAndUnregisteredHandlersDoNothing) {
    bus.PostEvent("Nobody");
    // Posting or removing under an unknown key must not create an entry as a side effect, which
    // the HasEntry checks below would reveal.
    bus.RemoveListener("Nobody", On(a));
    bus.RemoveListener(BVEventID::AdsStatusChange, On(a));
    EXPECT_FALSE(bus.HasEntry("Nobody"));
    EXPECT_FALSE(bus.HasEntry(BVEventID::AdsStatusChange));

    bus.RegisterListener("LifeChange", On(a));
    bus.RemoveListener("LifeChange", On(b));  // a different receiver is not equal
    bus.RemoveListener("LifeChange", EventHandler::Bind<&Recorder::OnOther>(&a));  // nor another method
    EXPECT_EQ(bus.ListenerCount("LifeChange"), 1u);
}

TEST_F(EventDispatcherTest, DoubleRegistrationCallsTwiceAndOneRemovalLeavesOne) {
    bus.RegisterListener("PointChange", On(a));
    bus.RegisterListener("PointChange", On(a));
    bus.PostEvent("PointChange");
    EXPECT_EQ(calls.size(), 2u);

    // Emptied so that the next check sees the second post alone: two registrations minus one
    // removal leaves a single call.
    calls.clear();
    bus.RemoveListener("PointChange", On(a));
    bus.PostEvent("PointChange");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventDispatcherTest, RemovalTakesTheLastEqualRegistration) {
    // a, b, a: removing a must leave a, b (not b, a).
    for (Recorder* r : {&a, &b, &a}) bus.RegisterListener(BVEventID::CoinChanged, On(*r));
    // Order shows which registration went: dropping the last a leaves a, b, while dropping the
    // first would leave b, a. Counting calls could not tell the two apart.
    bus.RemoveListener(BVEventID::CoinChanged, On(a));
    bus.PostEvent(BVEventID::CoinChanged);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventDispatcherTest, FreshlyBuiltHandlerRemovesTheEarlierOne) {
    const EventHandler original = On(a);
    bus.RegisterListener("ThemeSeletedChange", original);
    bus.RemoveListener("ThemeSeletedChange", EventHandler::Bind<&Recorder::OnEvent>(&a));
    EXPECT_EQ(bus.ListenerCount("ThemeSeletedChange"), 0u);

    int hits = 0;
    int key = 0;
    // A free handler has no receiver, so the address of key serves as its identity.
    bus.RegisterListener("x", EventHandler::Free(&key, [&](const EventParam&) { ++hits; }));
    // The callable is left empty here, yet this equals the handler above: equality looks at the
    // key and ignores the function. A caller can thus remove a lambda it did not keep.
    bus.RemoveListener("x", EventHandler::Free(&key, {}));
    bus.PostEvent("x");
    EXPECT_EQ(hits, 0);
}

TEST_F(EventDispatcherTest, ChangesDuringAPostTakeEffectFromTheNextPost) {
    int selfCalls = 0;
    int lateCalls = 0;
    int key = 0;
    // Uses the address of its own counter as identity, which keeps it distinct from the handler
    // identified by key.
    const EventHandler late = EventHandler::Free(&lateCalls, [&](const EventParam&) { ++lateCalls; });
    const EventHandler self = EventHandler::Free(&key, [&](const EventParam&) {
        ++selfCalls;
        // The handler takes itself off by building an equal one from key, so it needs no access to
        // the variable it is stored in.
        bus.RemoveListener(BVEventID::AdsWaitCompleted, EventHandler::Free(&key, {}));
        bus.RemoveListener(BVEventID::AdsWaitCompleted, On(a));  // a later handler, still called now
        bus.RegisterListener(BVEventID::AdsWaitCompleted, late);
    });
    bus.RegisterListener(BVEventID::AdsWaitCompleted, self);
    bus.RegisterListener(BVEventID::AdsWaitCompleted, On(a));

    bus.PostEvent(BVEventID::AdsWaitCompleted);
    // The first post walks the list as it stood at the start, self then a. Both run although both
    // are removed on the way, and late waits although it is already registered.
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(lateCalls, 0);
    EXPECT_EQ(calls.size(), 1u);

    bus.PostEvent(BVEventID::AdsWaitCompleted);
    // By now the list holds late alone, so its counter goes from 0 to 1 and the other two stay at
    // 1.
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(lateCalls, 1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventDispatcherTest, ClearingDuringAPostFinishesThatPost) {
    int key = 0;
    // Clears the whole bus from inside a handler. The post must go on from its own snapshot, since
    // the list it started from is gone.
    bus.RegisterListener("e", EventHandler::Free(&key, [&](const EventParam&) { bus.ClearAllListener(); }));
    bus.RegisterListener("e", On(a));
    bus.PostEvent("e");
    EXPECT_EQ(calls.size(), 1u);
    // Finishing the post must not bring the cleared entry back.
    EXPECT_FALSE(bus.HasEntry("e"));
}

TEST_F(EventDispatcherTest, StringKeysAreCaseSensitiveAndApartFromEnumKeys) {
    bus.RegisterListener(Brivane::Tessly::EventID::LifeChange, On(a));
    bus.PostEvent("lifechange");
    bus.PostEvent("LIFECHANGE");
    // Keys are not trimmed either: one trailing space makes a different key.
    bus.PostEvent("LifeChange ");
    EXPECT_TRUE(calls.empty());
    // The key is put together at run time, so a match here shows that keys compare by content, not
    // by the address of a literal.
    bus.PostEvent(std::string("Life") + "Change");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventDispatcherTest, AThrowingHandlerEndsThePostAndReachesThePoster) {
    int key = 0;
    bus.RegisterListener(BVEventID::CoinChanged, On(a));
    bus.RegisterListener(BVEventID::CoinChanged, EventHandler::Free(&key, [](const EventParam&) {
                             throw std::runtime_error("boom");
                         }));
    bus.RegisterListener(BVEventID::CoinChanged, On(b));
    // The exception leaves through PostEvent itself, so a poster must be ready for whatever its
    // listeners throw. Listeners after the throwing one, here b, miss this event.
    EXPECT_THROW(bus.PostEvent(BVEventID::CoinChanged), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // The failed post leaves all three registrations in place, so a later post would meet the
    // throwing handler again.
    EXPECT_EQ(bus.ListenerCount(BVEventID::CoinChanged), 3u);
}

TEST_F(EventDispatcherTest, PayloadIsReadByTypeAndMayBeAbsent) {
    std::vector<int> seen;  // -1 for no payload
    int key = 0;
    bus.RegisterListener(BVEventInGame::ON_DISPLAY_BOOSTER,
                         EventHandler::Free(&key, [&](const EventParam& p) {
                             // The pointer form of any_cast gives null for an empty payload or
                             // another type, where the reference form would throw. The type must
                             // match exactly: the int 7 is not converted to a Booster.
                             const auto* type = std::any_cast<Booster>(&p);
                             seen.push_back(type ? static_cast<int>(*type) : -1);
                         }));
    bus.PostEvent(BVEventInGame::ON_DISPLAY_BOOSTER, Booster::Pop);
    bus.PostEvent(BVEventInGame::ON_DISPLAY_BOOSTER);
    bus.PostEvent(BVEventInGame::ON_DISPLAY_BOOSTER, 7);  // a wrong type reads as none
    // Pop is the third enumerator, hence 2. The two -1 entries are the post without a payload and
    // the post with an int.
    EXPECT_EQ(seen, (std::vector<int>{2, -1, -1}));
}

}  // namespace

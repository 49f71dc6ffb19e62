// Badges: counting their sources, the label's two modes, one registration per
// source, and recounting when the badge service is told of a change.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/NotifyListener.h"
#include "framework/NotifyManager.h"
#include "support/SessionFixture.h"

using namespace Brivane::Notify;
using Brivane::Tessly::SessionFixture;

namespace {

// Every instance reports the same id, so several sources can meet under one id in the service. The
// answer can be changed while a listener holds the source.
struct FakeSource : BaseNotify {
    bool answer = false;
    explicit FakeSource(bool a) : answer(a) {}
    NotifyID GetNotifyID() const override { return NotifyID::Home_LuckyBoard; }
    bool CanShowNotify() const override { return answer; }
};

// Records what a listener writes. The optionals keep "never written" apart from a written false or
// an empty text.
struct Badge {
    std::optional<bool> shown;
    std::optional<std::string> label;
    // The sinks capture this badge by address, so it must stay in place and outlive the listener.
    // The tests declare the badge first, which destroys it last.
    NotifyListener Make(NotifyManager& service, std::vector<BaseNotify*> sources, bool countMode,
                        bool withLabel = true) {
        NotifyListener::TextSink text;
        // Without a label the sink stays an empty function, and the listener has to cope with
        // that.
        if (withLabel) text = [this](const std::string& t) { label = t; };
        return NotifyListener(
            service, std::move(sources), [this](bool v) { shown = v; }, std::move(text), countMode);
    }
};

class NotifyListenerTest : public SessionFixture {
  protected:
    FakeSource yes1{true}, yes2{true}, no{false};
};

TEST_F(NotifyListenerTest, CountsSourcesAndWritesTheLabel) {
    struct Case {
        std::vector<BaseNotify*> sources;
        bool countMode;
        bool shown;
        int count;
        std::string label;
    };
    // The label is the number in count mode and "!" otherwise, even when the badge is hidden. The
    // count itself is kept in both modes: two willing sources give 2 beside a "!" label.
    const std::vector<Case> cases = {
        {{&no, &no}, true, false, 0, "0"},
        {{&no}, false, false, 0, "!"},
        {{&yes1, &no, &yes2}, true, true, 2, "2"},
        {{&yes1, &yes2}, false, true, 2, "!"},
        {{}, true, false, 0, "0"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Badge badge;
        NotifyListener listener = badge.Make(S().Notify(), c.sources, c.countMode);
        listener.OnEnable();
        EXPECT_EQ(badge.shown, c.shown) << "case " << i;
        EXPECT_EQ(listener.CountNoti(), c.count) << "case " << i;
        EXPECT_EQ(badge.label, c.label) << "case " << i;
        listener.OnDisable();
    }
}

TEST_F(NotifyListenerTest, BadgeWithoutLabelOnlyShowsOrHides) {
    Badge badge;
    NotifyListener listener = badge.Make(S().Notify(), {&yes1}, true, false);
    listener.OnEnable();
    EXPECT_EQ(badge.shown, true);
    EXPECT_FALSE(badge.label.has_value());
}

TEST_F(NotifyListenerTest, RecountsOnServiceShowWhileEnabledOnly) {
    FakeSource source{true};
    Badge badge;
    NotifyListener listener = badge.Make(S().Notify(), {&source, &source}, true);
    listener.OnEnable();
    auto& manager = S().Notify();
    EXPECT_EQ(manager.NotifyCount(NotifyID::Home_LuckyBoard), 2u);  // one per source, same id twice
    EXPECT_EQ(badge.label, "2");

    // Changing the answer does not notify anyone. The ShowNotify call below is what makes the
    // listener ask its sources again.
    source.answer = false;  // the free roll was used
    manager.ShowNotify(NotifyID::Home_LuckyBoard);
    EXPECT_EQ(badge.shown, false);
    EXPECT_EQ(badge.label, "0");

    listener.OnDisable();
    EXPECT_EQ(manager.NotifyCount(NotifyID::Home_LuckyBoard), 0u);
    source.answer = true;
    manager.ShowNotify(NotifyID::Home_LuckyBoard);
    // Both entries of the source would answer yes again, so a listener still registered would have
    // written "2" here.
    EXPECT_EQ(badge.label, "0");
}

TEST_F(NotifyListenerTest, DisablingOneBadgeLeavesTheOthersRegistered) {
    Badge first, second;
    NotifyListener a = first.Make(S().Notify(), {&yes1}, true);
    NotifyListener b = second.Make(S().Notify(), {&yes1}, true);
    a.OnEnable();
    b.OnEnable();
    // Both badges are registered under one id with the same source, so disabling must take off
    // this listener's own handler and not whatever is stored under the id.
    a.OnDisable();
    // Cleared so that an empty label afterwards proves that no recount reached this badge.
    first.label.reset();
    second.label.reset();
    S().Notify().ShowNotify(NotifyID::Home_LuckyBoard);
    EXPECT_FALSE(first.label.has_value());
    EXPECT_EQ(second.label, "1");
}

TEST_F(NotifyListenerTest, DestroyedEnabledBadgeLeavesNoHandlerBehind) {
    {
        Badge badge;
        // Goes out of scope while still enabled, without OnDisable, so destroying the listener has
        // to unregister it.
        NotifyListener listener = badge.Make(S().Notify(), {&yes1}, true);
        listener.OnEnable();
    }
    EXPECT_EQ(S().Notify().NotifyCount(NotifyID::Home_LuckyBoard), 0u);
    S().Notify().ShowNotify(NotifyID::Home_LuckyBoard);  // must not reach the dead badge
}

}  // namespace

// The golden quest's step completion, count-up and time-left text.
#include <gtest/gtest.h>

#include "home/UIHomeGoldenTileQuestModel.h"

namespace Brivane::Tessly {
namespace {

// Checks the golden quest's arithmetic without a scene: finishing a step, gift targets, the
// time-left text and the start of a period. Setup takes the gold held, the newly earned part of it
// and the step's target, and gives the gold left afterwards and the number the display starts
// from. CountAll replays the count-up by calling CountUp once per item, feeding each result into
// the next call and adding up the wraps. The display must end on Setup's GoldAfter; wraps must not
// be null.
int CountAll(int start, int items, int target, int* wraps) {
    int shown = start;
    *wraps = 0;
    for (int i = 0; i < items; ++i) {
        bool wrapped = false;
        shown = UIHomeGoldenTileQuestModel::CountUp(shown, target, &wrapped);
        *wraps += wrapped;
    }
    return shown;
}

TEST(GoldenQuest, BelowTheTargetNothingCompletes) {
    const auto s = UIHomeGoldenTileQuestModel::Setup(25, 10, 30);
    EXPECT_FALSE(s.Completed);
    EXPECT_EQ(s.GoldAfter, 25);
    // The earned ten are taken off first, 25 - 10 = 15, so that counting them up ends on 25 again.
    EXPECT_EQ(s.ShownStart, 15);
    int wraps = 0;
    EXPECT_EQ(CountAll(s.ShownStart, 10, 30, &wraps), 25);
    EXPECT_EQ(wraps, 0);
}

TEST(GoldenQuest, PassingTheTargetCompletesTheStepAndCarriesTheRestOver) {
    const auto s = UIHomeGoldenTileQuestModel::Setup(34, 10, 30);
    EXPECT_TRUE(s.Completed);
    EXPECT_EQ(s.GoldAfter, 4);
    EXPECT_EQ(s.ShownStart, 24);
    int wraps = 0;
    // From 24, six items reach the target of 30 and wrap once; the other four bring the display to
    // 4, which equals 34 - 30.
    EXPECT_EQ(CountAll(s.ShownStart, 10, 30, &wraps), 4);
    EXPECT_EQ(wraps, 1);
    // Exactly the target completes too and leaves nothing over.
    EXPECT_TRUE(UIHomeGoldenTileQuestModel::Setup(30, 5, 30).Completed);
    EXPECT_EQ(UIHomeGoldenTileQuestModel::Setup(30, 5, 30).GoldAfter, 0);
}

TEST(GoldenQuest, GiftItemsAndTheirTargets) {
    EXPECT_EQ(UIHomeGoldenTileQuestModel::RewardItemCount(10), 6);
    EXPECT_EQ(UIHomeGoldenTileQuestModel::RewardItemCount(2), 2);
    EXPECT_EQ(UIHomeGoldenTileQuestModel::RewardTarget(GiftTypeDataModel::Coin), 0);
    EXPECT_EQ(UIHomeGoldenTileQuestModel::RewardTarget(GiftTypeDataModel::Point), 2);
    EXPECT_EQ(UIHomeGoldenTileQuestModel::RewardTarget(GiftTypeDataModel::UnlimitedLife), 1);
    EXPECT_EQ(UIHomeGoldenTileQuestModel::TopBarText(GiftTypeDataModel::Point), 1);
    // Here -1 means that this gift has no text in the top bar to count up.
    EXPECT_EQ(UIHomeGoldenTileQuestModel::TopBarText(GiftTypeDataModel::BoosterPop), -1);
}

TEST(GoldenQuest, TimeLeftTextTruncatesTowardsZero) {
    struct Case {
        long long seconds;
        const char* text;
        int days;
    };
    // Rounding down would turn -3 hours into -1 day and 21 hours, and a day and a minute overdue
    // into -2 days. Cutting towards zero gives 0 d -3 h and -1 d 0 h.
    for (Case c :
         {Case{3 * 86400, "3 d 0 h", 3}, Case{2 * 86400 + 5 * 3600 + 3599, "2 d 5 h", 2},
          Case{3599, "0 d 0 h", 0}, Case{-3 * 3600, "0 d -3 h", 0}, Case{-86400 - 60, "-1 d 0 h", -1}}) {
        EXPECT_EQ(UIHomeGoldenTileQuestModel::TimeLeftText(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(UIHomeGoldenTileQuestModel::DaysLeft(c.seconds), c.days) << c.seconds;
    }
}

TEST(GoldenQuest, PeriodStartMovesOnByWholePeriodsOnceOneRunsOut) {
    using std::chrono::hours;
    const std::chrono::local_seconds start{std::chrono::seconds{1'800'000'000}};
    const hours day{24};
    struct Case {
        std::optional<std::chrono::local_seconds> stored;
        std::chrono::local_seconds now;
        int days;
        std::chrono::local_seconds expected;
    };
    // After 7 days and 2 hours, two whole periods of 3 days have passed, so the start moves to day
    // 6 and not to the present moment. This keeps later periods in step with the first start.
    for (Case c : {Case{std::nullopt, start + hours{5}, 3, start + hours{5}},  // never started: now
                   Case{start, start + 3 * day - std::chrono::seconds{1}, 3, start},
                   Case{start, start + 3 * day, 3, start + 3 * day},  // the end begins the next period
                   Case{start, start + 7 * day + hours{2}, 3, start + 6 * day},
                   Case{start, start + day, 0, start + day}})  // no duration: every moment anew
        EXPECT_EQ(UIHomeGoldenTileQuestModel::PeriodStart(c.stored, c.now, c.days), c.expected)
            << (c.now - start).count() << " s after the start, " << c.days << " days";
}

}  // namespace
}  // namespace Brivane::Tessly

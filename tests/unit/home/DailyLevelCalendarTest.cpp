// The daily calendar's month records, layout, lookups and badges.
#include <gtest/gtest.h>

#include <set>

#include "board/TesslyConfig.h"
#include "engine/core/Random.h"
#include "home/DailyLevelCalendar.h"
#include "profile/DailyLevelData.h"

namespace Brivane::Tessly {
namespace {

using namespace std::chrono;

// Checks the daily calendar's month records, grid, won days and badges on a bare DailyDataModel,
// with no scene or profile. CheckCreateMonthData adds a record for the date's year and month or
// finds the one already there. The DailyLevelData functions look that record up by date, so a
// month has to be created before its days can be marked as won. The chosen day lives in the
// model's CurrentYear, CurrentMonth and CurrentDay, from which GetDailyLevelIndex finds the level
// to play.
TEST(DailyCalendar, NewMonthStartsAtLevelFiftyWithThirtyOneDistinctLevels) {
    TesslyConfig::RandomElementCount = 0;
    engine::Random::Seed(3);
    DailyDataModel model;
    UserDailyLevelData& month = DailyLevelCalendar::CheckCreateMonthData(model, 2025y / March / 5);
    ASSERT_EQ(month.ListIDLevelDaily.size(), 31u);
    EXPECT_EQ(month.ListIDLevelDaily[0], 50);
    // The set drops duplicates, so 31 entries left over means that no level repeats within the
    // month.
    std::set<int> distinct(month.ListIDLevelDaily.begin(), month.ListIDLevelDaily.end());
    EXPECT_EQ(distinct.size(), 31u);
    for (int level : month.ListIDLevelDaily) {
        EXPECT_GE(level, 50);
        EXPECT_LT(level, 100);
    }
    // Showing the month again keeps its levels.
    const auto levels = month.ListIDLevelDaily;
    // The list was copied above, not referenced, so a second call that redrew the levels in place
    // would show up as a difference.
    DailyLevelCalendar::CheckCreateMonthData(model, 2025y / March / 28);
    ASSERT_EQ(model.DailyLevelData.size(), 1u);
    EXPECT_EQ(model.DailyLevelData[0].ListIDLevelDaily, levels);
}

TEST(DailyCalendar, SameMonthOfAnotherYearGetsItsOwnRecord) {
    DailyDataModel model;
    DailyLevelCalendar::CheckCreateMonthData(model, 2024y / May / 1);
    DailyLevelCalendar::CheckCreateMonthData(model, 2025y / January / 1);
    // May 2024 gets its won day before May 2025 has a record. A lookup that matched the month
    // number alone would find the old record and report 3 May 2025 as won.
    DailyLevelData::AddDailyUnlocked(model, 2024y / May / 3);
    DailyLevelCalendar::CheckCreateMonthData(model, 2025y / May / 1);
    ASSERT_EQ(model.DailyLevelData.size(), 3u);
    EXPECT_EQ(model.DailyLevelData[2].Year, 2025);
    EXPECT_EQ(model.DailyLevelData[2].Month, 5);
    EXPECT_FALSE(DailyLevelData::IsLevelDailyUnlocked(model, 2025y / May / 3));
    EXPECT_TRUE(DailyLevelData::IsLevelDailyUnlocked(model, 2024y / May / 3));
}

TEST(DailyCalendar, FortyTwoCellsStartOnTheFirstDaysWeekday) {
    struct Case {
        year_month month;
        int firstCell, days;
    };
    // January 2025 starts on a Wednesday; February 2026 on a Sunday; August 2026 on a
    // Saturday (31 days: the sixth row is needed).
    for (Case c : {Case{2025y / January, 3, 31}, Case{2026y / February, 0, 28}, Case{2026y / August, 6, 31},
                   Case{2024y / February, 4, 29}}) {
        const auto cells = DailyLevelCalendar::Layout(c.month);
        for (int i = 0; i < DailyLevelCalendar::CELL_COUNT; ++i) {
            // Cells outside the month hold 0. For August 2026 day 1 is in cell 6 and day 31 in
            // cell 36, which is in the sixth row of seven.
            const int expected = i >= c.firstCell && i < c.firstCell + c.days ? i - c.firstCell + 1 : 0;
            EXPECT_EQ(cells[std::size_t(i)], expected) << i;
        }
    }
}

TEST(DailyCalendar, WonDaysCountOncePerDayAndOnlyInTheirMonth) {
    DailyDataModel model;
    EXPECT_FALSE(DailyLevelData::AddDailyUnlocked(model, 2025y / March / 2));  // no record: nothing
    EXPECT_EQ(DailyLevelData::GetCountDayUnlock(model, 2025y / March / 2), 0);
    DailyLevelCalendar::CheckCreateMonthData(model, 2025y / March / 1);
    DailyLevelData::AddDailyUnlocked(model, 2025y / March / 2);
    // The same day is added a second time: 2, 2 and 9 March must count as two days, not three.
    DailyLevelData::AddDailyUnlocked(model, 2025y / March / 2);
    DailyLevelData::AddDailyUnlocked(model, 2025y / March / 9);
    // The 20th is not a won day itself; the date passed in only picks the month whose days are
    // counted.
    EXPECT_EQ(DailyLevelData::GetCountDayUnlock(model, 2025y / March / 20), 2);
    EXPECT_EQ(model.DailyLevelData[0].ListDailyCompleted[0], "2025-03-02T00:00:00");
    EXPECT_TRUE(DailyLevelData::IsLevelDailyUnlocked(model, 2025y / March / 9));
    EXPECT_FALSE(DailyLevelData::IsLevelDailyUnlocked(model, 2025y / March / 10));
}

TEST(DailyCalendar, ChosenDayPlaysItsLevelAndAMonthWithoutRecordPlaysLevelOne) {
    DailyDataModel model;
    model.CurrentYear = 2025;
    model.CurrentMonth = 3;
    model.CurrentDay = 4;
    EXPECT_EQ(DailyLevelData::GetDailyLevelIndex(model), 1);
    UserDailyLevelData& month = DailyLevelCalendar::CheckCreateMonthData(model, 2025y / March / 1);
    // The list counts from zero, so day 4 plays entry 3.
    EXPECT_EQ(DailyLevelData::GetDailyLevelIndex(model), month.ListIDLevelDaily[3]);
}

TEST(DailyCalendar, ProgressBadges) {
    struct Case {
        int won, days;
        std::array<bool, 4> badges;
    };
    // The third badge comes on between 16/31 = 0.516 and 17/31 = 0.548. The fourth needs the whole
    // month: 30 of 31 is not enough, while 28 of 28 is. The second is already on at 7/28 = 0.25.
    for (Case c : {Case{0, 31, {false, false, false, false}}, Case{1, 31, {true, false, false, false}},
                   Case{10, 31, {true, true, false, false}}, Case{16, 31, {true, true, false, false}},
                   Case{17, 31, {true, true, true, false}}, Case{30, 31, {true, true, true, false}},
                   Case{28, 28, {true, true, true, true}}, Case{7, 28, {true, true, false, false}}}) {
        const double p = DailyLevelCalendar::Progress(c.won, c.days);
        EXPECT_EQ(DailyLevelCalendar::Badges(p), c.badges) << c.won << "/" << c.days;
    }
    EXPECT_NEAR(DailyLevelCalendar::Progress(10, 31), 0.32, 0.01);
}

TEST(DailyCalendar, Texts) {
    EXPECT_EQ(DailyLevelCalendar::PlayText(3, 5), "Play March 5");
    EXPECT_EQ(DailyLevelCalendar::TitleText(2025y / December), "December 2025");
}

}  // namespace
}  // namespace Brivane::Tessly

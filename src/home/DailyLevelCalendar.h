// The daily calendar's rules without a screen: creating a month's record with its 31
// level numbers, laying a month out on six rows of seven cells (Sunday first), the
// month's progress with its four badges, and the play text of a day.
#pragma once
#include <array>
#include <chrono>
#include <string>

#include "engine/scene/Components.h"
#include "profile/UserDataRecords.h"

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

struct DailyLevelCalendar {
    // Today's local date from the game's wall clock.
    static std::chrono::year_month_day Today(engine::Engine& engine);

    static constexpr int CELL_COUNT = 42;
    static constexpr int DAYS_IN_RECORD = 31;
    // Progress at which badges 1 to 4 turn active (the first needs more than 0).
    static constexpr std::array<double, 4> BADGE_THRESHOLDS = {0.0, 0.25, 0.52, 1.0};

    // Makes sure the date's year and month have a record; a new one draws 31 level
    // numbers from the daily range, each not yet in the month's list (day 1 is always
    // the range's first level). Returns the record.
    static UserDailyLevelData& CheckCreateMonthData(DailyDataModel& model, std::chrono::year_month_day date);

    // Day number shown by each of the 42 cells (0 = hidden): day 1 sits in the cell of
    // the first day's weekday, Sunday = 0.
    static std::array<int, CELL_COUNT> Layout(std::chrono::year_month month);
    static int DaysInMonth(std::chrono::year_month month);

    // Won days over days in the month, and which badges it lights.
    static double Progress(int wonDays, int daysInMonth);
    static std::array<bool, 4> Badges(double progress);

    // "Play March 5".
    static std::string PlayText(unsigned month, unsigned day);
    // "March 2025".
    static std::string TitleText(std::chrono::year_month month);
    // The same texts bound to their terms, so they follow the language.
    static void BindPlay(engine::Text& text, unsigned month, unsigned day);
    static void BindTitle(engine::Text& text, std::chrono::year_month month);
};

}  // namespace Brivane::Tessly

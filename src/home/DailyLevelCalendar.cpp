// The daily calendar's rules.
#include "home/DailyLevelCalendar.h"

#include "board/TesslyConfig.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "profile/DailyLevelData.h"

namespace Brivane::Tessly {

using namespace std::chrono;

// Computes dates, cell positions, progress and texts for the calendar as static functions that
// keep no state of their own. CheckCreateMonthData is the one that changes data, and it does so in
// the model passed in. The results build on each other: the day count from DaysInMonth feeds
// Layout and the caller's Progress, whose value goes on to Badges.
year_month_day DailyLevelCalendar::Today(engine::Engine& engine) {
    return year_month_day{floor<days>(engine.Wall().LocalNow())};
}

UserDailyLevelData& DailyLevelCalendar::CheckCreateMonthData(DailyDataModel& model, year_month_day date) {
    // An existing month is returned untouched, so repeated calls keep the level numbers drawn the
    // first time. The reference points into the model's own list, not to a copy.
    if (UserDailyLevelData* found = DailyLevelData::FindMonth(model, date)) return *found;
    UserDailyLevelData record;
    record.Year = int(date.year());
    record.Month = int(unsigned(date.month()));
    std::vector<int> drawn;
    // The list gets 31 entries for every month, even February. Each draw receives the numbers so
    // far, so drawn has to grow inside the loop.
    for (int d = 1; d <= DAYS_IN_RECORD; ++d)
        drawn.push_back(TesslyConfig::RandomDifferentElements(TesslyConfig::levelDailyMin,
                                                              TesslyConfig::levelDailyMax, drawn));
    record.ListIDLevelDaily.assign(drawn.begin(), drawn.end());
    model.DailyLevelData.push_back(std::move(record));
    return model.DailyLevelData.back();
}

int DailyLevelCalendar::DaysInMonth(year_month month) {
    return int(unsigned(year_month_day_last{month.year(), month_day_last{month.month()}}.day()));
}

std::array<int, DailyLevelCalendar::CELL_COUNT> DailyLevelCalendar::Layout(year_month month) {
    std::array<int, CELL_COUNT> cells{};
    // March 2025 starts on a Saturday, so first is 6 and its days fill cells 6 to 36. The latest
    // possible end is cell 36, which is why 42 cells are enough for any month.
    const int first = int(weekday{sys_days{month / day{1}}}.c_encoding());
    const int days = DaysInMonth(month);
    for (int k = 0; k < days && first + k < CELL_COUNT; ++k) cells[std::size_t(first + k)] = k + 1;
    return cells;
}

double DailyLevelCalendar::Progress(int wonDays, int daysInMonth) {
    // Avoids a division by zero. The casts below matter too: 8 won days of 31 give about 0.258,
    // where integer division would give 0.
    if (daysInMonth <= 0) return 0;
    return double(wonDays) / double(daysInMonth);
}

std::array<bool, 4> DailyLevelCalendar::Badges(double p) {
    // The first test is strict so that an empty month lights nothing. With 31 days, 8 wins light
    // two badges, 16 (about 0.516) still two, 17 (about 0.548) three, and only all 31 give exactly
    // 1.0 and the fourth.
    return {p > BADGE_THRESHOLDS[0], p >= BADGE_THRESHOLDS[1], p >= BADGE_THRESHOLDS[2],
            p >= BADGE_THRESHOLDS[3]};
}

std::string DailyLevelCalendar::PlayText(unsigned month, unsigned day) {
    // The range test protects the array index; a month outside 1 to 12 gets an empty name.
    const std::string name =
        month >= 1 && month <= 12 ? std::string(TesslyConfig::ArrayTextMonths[month - 1]) : "";
    return std::string(TesslyConfig::TextPlay) + std::string(TesslyConfig::TextSpace) + name +
           std::string(TesslyConfig::TextSpace) + std::to_string(day);
}

void DailyLevelCalendar::BindPlay(engine::Text& text, unsigned month, unsigned day) {
    // For March 5 the arguments are "@MONTH_OF_3" and "5". The title uses the separate "@MONTH_"
    // keys, so a new language needs both sets.
    text.Bind("DAILY_PLAY", {"@MONTH_OF_" + std::to_string(month), std::to_string(day)},
              PlayText(month, day));
}

void DailyLevelCalendar::BindTitle(engine::Text& text, year_month month) {
    text.Bind("MONTH_YEAR",
              {"@MONTH_" + std::to_string(unsigned(month.month())), std::to_string(int(month.year()))},
              TitleText(month));
}

std::string DailyLevelCalendar::TitleText(year_month month) {
    const unsigned m = unsigned(month.month());
    const std::string name = m >= 1 && m <= 12 ? std::string(TesslyConfig::ArrayTextMonths[m - 1]) : "";
    return name + std::string(TesslyConfig::TextSpace) + std::to_string(int(month.year()));
}

}  // namespace Brivane::Tessly

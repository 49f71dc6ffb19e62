// The daily calendar's lookups over the player's month records: whether a day's level
// was won, marking a day won, how many days of a month were won, and which level the
// chosen day plays. The level screen reads these while daily mode is on; the calendar
// on the home screen creates the month records.
#pragma once
#include <chrono>
#include <string>

#include "profile/UserDataRecords.h"

namespace Brivane::Tessly {

struct DailyLevelData {
    // The one text a day is stored as: its midnight in the saved date-and-time form.
    static std::string DateText(std::chrono::year_month_day date);
    // The first record of the date's year and month, or nullptr.
    static UserDailyLevelData* FindMonth(DailyDataModel& model, std::chrono::year_month_day date);
    static const UserDailyLevelData* FindMonth(const DailyDataModel& model, std::chrono::year_month_day date);

    // Not won, and a count of 0, for a month without a record; marking such a day does nothing.
    static bool IsLevelDailyUnlocked(const DailyDataModel& model, std::chrono::year_month_day date);
    // Appends the day once; true when the record holds it afterwards.
    static bool AddDailyUnlocked(DailyDataModel& model, std::chrono::year_month_day date);
    static int GetCountDayUnlock(const DailyDataModel& model, std::chrono::year_month_day date);
    // The day stored in CurrentYear, CurrentMonth and CurrentDay.
    static std::chrono::year_month_day CurrentDate(const DailyDataModel& model);
    // The level number of the chosen day; 1 when its month has no record (or the day is
    // outside the record's list).
    static int GetDailyLevelIndex(const DailyDataModel& model);
};

}  // namespace Brivane::Tessly

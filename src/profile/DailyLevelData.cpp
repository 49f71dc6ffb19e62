// Lookups of the daily calendar's month records.
#include "profile/DailyLevelData.h"

#include <algorithm>

#include "framework/TimeHelper.h"

namespace Brivane::Tessly {

using namespace std::chrono;

// The calendar date is taken as local time without any zone conversion, so the text names the same
// day whatever zone the device is in.
std::string DailyLevelData::DateText(year_month_day date) {
    return TimeHelper::FormatDateTime(local_seconds{local_days{date}.time_since_epoch()});
}

const UserDailyLevelData* DailyLevelData::FindMonth(const DailyDataModel& model, year_month_day date) {
    const int y = int(date.year());
    const int m = int(unsigned(date.month()));
    // Records are scanned in order and the first match wins, so if a month were stored twice,
    // reading and marking would still use the same record.
    for (const auto& record : model.DailyLevelData)
        if (record.Year == y && record.Month == m) return &record;
    return nullptr;
}

UserDailyLevelData* DailyLevelData::FindMonth(DailyDataModel& model, year_month_day date) {
    // Casting const away is sound here because the model came in as non-const; both overloads thus
    // share one search.
    return const_cast<UserDailyLevelData*>(FindMonth(static_cast<const DailyDataModel&>(model), date));
}

bool DailyLevelData::IsLevelDailyUnlocked(const DailyDataModel& model, year_month_day date) {
    const UserDailyLevelData* record = FindMonth(model, date);
    if (!record) return false;
    const std::string text = DateText(date);
    // Days are compared as text, so an entry counts only when it equals DateText's output
    // character for character.
    return std::find(record->ListDailyCompleted.begin(), record->ListDailyCompleted.end(), text) !=
           record->ListDailyCompleted.end();
}

bool DailyLevelData::AddDailyUnlocked(DailyDataModel& model, year_month_day date) {
    UserDailyLevelData* record = FindMonth(model, date);
    if (!record) return false;
    // Checking first keeps each day in the list once, which GetCountDayUnlock relies on because it
    // simply returns the list's size.
    if (!IsLevelDailyUnlocked(model, date)) record->ListDailyCompleted.push_back(DateText(date));
    return true;
}

int DailyLevelData::GetCountDayUnlock(const DailyDataModel& model, year_month_day date) {
    const UserDailyLevelData* record = FindMonth(model, date);
    return record ? int(record->ListDailyCompleted.size()) : 0;
}

year_month_day DailyLevelData::CurrentDate(const DailyDataModel& model) {
    // Negative stored numbers become 0 before the unsigned conversion, which would otherwise wrap
    // them to huge values.
    return year{model.CurrentYear} / month{unsigned(std::max(0, model.CurrentMonth))} /
           day{unsigned(std::max(0, model.CurrentDay))};
}

int DailyLevelData::GetDailyLevelIndex(const DailyDataModel& model) {
    const UserDailyLevelData* record = FindMonth(model, CurrentDate(model));
    const int i = model.CurrentDay - 1;
    // Days count from 1 and the list from 0: day 1 reads entry 0, and day 31 of a 30-entry list
    // gives index 30, which is outside, so the answer is 1.
    if (!record || i < 0 || i >= int(record->ListIDLevelDaily.size())) return 1;
    return record->ListIDLevelDaily[std::size_t(i)];
}

}  // namespace Brivane::Tessly

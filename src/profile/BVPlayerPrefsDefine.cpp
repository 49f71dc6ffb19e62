// Typed views over the preference store's flags.
#include "profile/BVPlayerPrefsDefine.h"

#include <chrono>

#include "engine/EngineCore.h"
#include "engine/storage/PreferenceStore.h"

namespace Brivane::Tessly {
namespace {

// Keeps small flags in the preference store: one for each free booster, and the day of the last
// free lucky board roll. The booster pairs all go through IsOne and Mark, while the roll turns the
// clock's local date into a number and compares it with the stored one. A booster flag is only
// ever set here, not taken back.
bool IsOne(const engine::PreferenceStore& prefs, const char* key) {
    return prefs.GetInt(key, 0) == 1;
}

// Passing false writes nothing, so a flag already at 1 stays claimed.
void Mark(engine::PreferenceStore& prefs, const char* key, bool claimed) {
    if (claimed) prefs.SetInt(key, 1);
}

std::chrono::year_month_day Today(const engine::WallClock& clock) {
    using namespace std::chrono;
    // Rounding down to whole days drops the time, so the date changes at local midnight.
    return year_month_day{floor<days>(clock.LocalNow())};
}

// yyyymmdd: the whole date, so that the same day of another month is another day.
int DateKey(std::chrono::year_month_day date) {
    // 7 March 2000 gives 20000000 + 300 + 7 = 20000307. Month and day go through unsigned because
    // the chrono types have no direct conversion to int.
    return static_cast<int>(date.year()) * 10000 +
           static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(date.day()));
}

}  // namespace

// A missing key reads as 0, so a booster counts as unclaimed until its setter is called with true.
bool BVPlayerPrefsDefine::IsClaimFreeBoosterUndo(const engine::PreferenceStore& prefs) {
    return IsOne(prefs, FREE_BOOSTER_UNDO);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterUndo(engine::PreferenceStore& prefs, bool claimed) {
    Mark(prefs, FREE_BOOSTER_UNDO, claimed);
}

bool BVPlayerPrefsDefine::IsClaimFreeBoosterShuffle(const engine::PreferenceStore& prefs) {
    return IsOne(prefs, FREE_BOOSTER_SHUFFLE);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterShuffle(engine::PreferenceStore& prefs, bool claimed) {
    Mark(prefs, FREE_BOOSTER_SHUFFLE, claimed);
}

bool BVPlayerPrefsDefine::IsClaimFreeBoosterPop(const engine::PreferenceStore& prefs) {
    return IsOne(prefs, FREE_BOOSTER_POP);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterPop(engine::PreferenceStore& prefs, bool claimed) {
    Mark(prefs, FREE_BOOSTER_POP, claimed);
}

bool BVPlayerPrefsDefine::IsClaimFreeBoosterExtraSlot(const engine::PreferenceStore& prefs) {
    return IsOne(prefs, FREE_BOOSTER_EXTRASLOT);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterExtraSlot(engine::PreferenceStore& prefs, bool claimed) {
    Mark(prefs, FREE_BOOSTER_EXTRASLOT, claimed);
}

bool BVPlayerPrefsDefine::IsClaimFreeBoosterAutoSelect(const engine::PreferenceStore& prefs) {
    return IsOne(prefs, FREE_BOOSTER_AUTOSELECT);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterAutoSelect(engine::PreferenceStore& prefs, bool claimed) {
    Mark(prefs, FREE_BOOSTER_AUTOSELECT, claimed);
}

bool BVPlayerPrefsDefine::IsUsedFreeRollToday(const engine::PreferenceStore& prefs,
                                              const engine::WallClock& clock) {
    const int stored = prefs.GetInt(LUCKYBOARD_FREE_ROLL_TODAY, 0);
    const std::chrono::year_month_day today = Today(clock);
    // A value from 1 to 31 is a bare day of the month and is compared by day alone: 7 counts as
    // used on the 7th of any month. A yyyymmdd key is far larger, so the two forms cannot be
    // confused. The default 0 matches neither, leaving the roll free.
    if (stored >= 1 && stored <= 31) return stored == static_cast<int>(static_cast<unsigned>(today.day()));
    return stored == DateKey(today);
}

void BVPlayerPrefsDefine::SetUsedFreeRollToday(engine::PreferenceStore& prefs,
                                               const engine::WallClock& clock) {
    // Overwrites the previous day, including a bare day number, so one key is enough and nothing
    // has to be reset at midnight.
    prefs.SetInt(LUCKYBOARD_FREE_ROLL_TODAY, DateKey(Today(clock)));
}

}  // namespace Brivane::Tessly

// Typed views over the preference store's flags.
#include "profile/BVPlayerPrefsDefine.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/GameServices.h"

namespace Brivane::Tessly {
namespace {

bool IsOne(const char* key) {
    return GameServices::Prefs().GetInt(key, 0) == 1;
}

void Mark(const char* key, bool claimed) {
    if (claimed) GameServices::Prefs().SetInt(key, 1);
}

std::chrono::year_month_day Today() {
    using namespace std::chrono;
    engine::Engine* engine = GameServices::Engine();
    const auto now = engine ? engine->Wall().LocalNow() : system_clock::now();
    return year_month_day{floor<days>(now)};
}

// yyyymmdd: the whole date, so that the same day of another month is another day.
int DateKey(std::chrono::year_month_day date) {
    return static_cast<int>(date.year()) * 10000 +
           static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(date.day()));
}

}  // namespace

bool BVPlayerPrefsDefine::IsClaimFreeBoosterUndo() {
    return IsOne(FREE_BOOSTER_UNDO);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterUndo(bool claimed) {
    Mark(FREE_BOOSTER_UNDO, claimed);
}
bool BVPlayerPrefsDefine::IsClaimFreeBoosterShuffle() {
    return IsOne(FREE_BOOSTER_SHUFFLE);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterShuffle(bool claimed) {
    Mark(FREE_BOOSTER_SHUFFLE, claimed);
}
bool BVPlayerPrefsDefine::IsClaimFreeBoosterPop() {
    return IsOne(FREE_BOOSTER_POP);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterPop(bool claimed) {
    Mark(FREE_BOOSTER_POP, claimed);
}
bool BVPlayerPrefsDefine::IsClaimFreeBoosterExtraSlot() {
    return IsOne(FREE_BOOSTER_EXTRASLOT);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterExtraSlot(bool claimed) {
    Mark(FREE_BOOSTER_EXTRASLOT, claimed);
}
bool BVPlayerPrefsDefine::IsClaimFreeBoosterAutoSelect() {
    return IsOne(FREE_BOOSTER_AUTOSELECT);
}
void BVPlayerPrefsDefine::SetClaimFreeBoosterAutoSelect(bool claimed) {
    Mark(FREE_BOOSTER_AUTOSELECT, claimed);
}

bool BVPlayerPrefsDefine::IsUsedFreeRollToday() {
    const int stored = GameServices::Prefs().GetInt(LUCKYBOARD_FREE_ROLL_TODAY, 0);
    const std::chrono::year_month_day today = Today();
    if (stored >= 1 && stored <= 31) return stored == static_cast<int>(static_cast<unsigned>(today.day()));
    return stored == DateKey(today);
}

void BVPlayerPrefsDefine::SetUsedFreeRollToday() {
    GameServices::Prefs().SetInt(LUCKYBOARD_FREE_ROLL_TODAY, DateKey(Today()));
}

}  // namespace Brivane::Tessly

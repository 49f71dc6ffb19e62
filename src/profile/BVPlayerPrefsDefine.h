// The keys of the flags and counters kept in the preference store beside the saved
// record, and the typed views over the few that are read as flags.
#pragma once

namespace engine {
class PreferenceStore;
class WallClock;
}  // namespace engine

namespace Brivane::Tessly {

struct BVPlayerPrefsDefine {
    static constexpr const char* FIRST_TIME_FORCE_DEFAULT_DATA = "first_time_force_default_data";
    static constexpr const char* FREE_BOOSTER_UNDO = "free_booster_undo";
    static constexpr const char* FREE_BOOSTER_SHUFFLE = "free_booster_shuffle";
    static constexpr const char* FREE_BOOSTER_POP = "free_booster_pop";
    static constexpr const char* FREE_BOOSTER_EXTRASLOT = "free_booster_extraslot";
    static constexpr const char* FREE_BOOSTER_AUTOSELECT = "free_booster_autoselect";
    static constexpr const char* GOLDEN_LEVEL_INDEX = "golden_level_index";
    static constexpr const char* LUCKYBOARD_FREE_ROLL_TODAY = "luckyboard_day_use_free_roll";
    static constexpr const char* SOUND_STATUS = "sound_status";
    static constexpr const char* MUSIC_STATUS = "music_status";
    static constexpr const char* VIBRATION_STATUS = "vibration_status";
    static constexpr const char* FIRST_TIME_JOIN_GAME = "first_time_join_game";
    static constexpr const char* FIRST_TIME_JOINGAME_SHOW_ADS = "first_time_joingame_show_ads";
    static constexpr const char* DAILY_REWARD_DAY = "daily_reward_day";
    // UTC time text: the latest moment the lives' clock has reached (LifeManager).
    static constexpr const char* LIFE_LATEST_TIME = "life_latest_time";

    // A free booster counts as claimed when its key holds exactly 1; a claim is never
    // undone, so the setters only mark (false is ignored).
    static bool IsClaimFreeBoosterUndo(const engine::PreferenceStore& prefs);
    static void SetClaimFreeBoosterUndo(engine::PreferenceStore& prefs, bool claimed);
    static bool IsClaimFreeBoosterShuffle(const engine::PreferenceStore& prefs);
    static void SetClaimFreeBoosterShuffle(engine::PreferenceStore& prefs, bool claimed);
    static bool IsClaimFreeBoosterPop(const engine::PreferenceStore& prefs);
    static void SetClaimFreeBoosterPop(engine::PreferenceStore& prefs, bool claimed);
    static bool IsClaimFreeBoosterExtraSlot(const engine::PreferenceStore& prefs);
    static void SetClaimFreeBoosterExtraSlot(engine::PreferenceStore& prefs, bool claimed);
    static bool IsClaimFreeBoosterAutoSelect(const engine::PreferenceStore& prefs);
    static void SetClaimFreeBoosterAutoSelect(engine::PreferenceStore& prefs, bool claimed);

    // The lucky board's free roll was used today (`clock`'s local date). The key holds the
    // date as yyyymmdd; a value of 1 to 31, from builds that kept only the day of the
    // month, still counts for a day of that number.
    static bool IsUsedFreeRollToday(const engine::PreferenceStore& prefs, const engine::WallClock& clock);
    static void SetUsedFreeRollToday(engine::PreferenceStore& prefs, const engine::WallClock& clock);
};

}  // namespace Brivane::Tessly

// The golden quest's arithmetic without a screen: completing a step when the collected
// value reaches its target (the rest carries over), the count-up of the shown value with
// its wrap past the target, where a gift's items fly, and the time-left text.
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "config/GiftConfigDataModel.h"

namespace Brivane::Tessly {

struct GoldenQuestSetup {
    bool Completed = false;  // the step is done now; its gift is granted after the animation
    int GoldAfter = 0;       // the player's value once the target is taken off
    int ShownStart = 0;      // the value shown before the newly won gold flies in
};

struct UIHomeGoldenTileQuestModel {
    static constexpr int MAX_REWARD_ITEMS = 6;
    static constexpr int SECONDS_PER_DAY = 86400;

    // `gold` is the value collected so far (including `earned`, not yet shown).
    static GoldenQuestSetup Setup(int gold, int earned, int target);
    // One golden item lands: the shown value rises by one and drops by the target
    // once it has passed it (wrapped is set then).
    static int CountUp(int shown, int target, bool* wrapped = nullptr);
    // Reward target for a gift's flying items: 0 coins, 2 points, 1 boosters and lives.
    static int RewardTarget(GiftTypeDataModel type);
    // The top-bar counter that counts up as they land: 0 coins, 1 points, -1 none.
    static int TopBarText(GiftTypeDataModel type);
    static int RewardItemCount(int amount);
    // "{0} d {1} h" of the whole days and the hours part, both truncated towards zero.
    static std::string TimeLeftText(long long secondsLeft);
    static int DaysLeft(long long secondsLeft) { return int(secondsLeft / SECONDS_PER_DAY); }
    // The start of the quest period that holds `now`: a quest never started begins now;
    // a stored start is moved on by whole periods once they have run out, so a new period
    // begins where the last one ended. With no duration every moment starts a new one.
    static std::chrono::local_seconds PeriodStart(std::optional<std::chrono::local_seconds> stored,
                                                  std::chrono::local_seconds now, int durationDays);
};

}  // namespace Brivane::Tessly

// The golden quest's arithmetic.
#include "home/UIHomeGoldenTileQuestModel.h"

#include <algorithm>

#include "framework/Common.h"

namespace Brivane::Tessly {

// Pure calculations for the golden quest, with no state kept between calls. Setup and CountUp
// agree by design: gold 12 with 3 newly earned and target 10 starts the display at 9 and leaves 2,
// and three CountUp calls show 10, 1, 2.
GoldenQuestSetup UIHomeGoldenTileQuestModel::Setup(int gold, int earned, int target) {
    GoldenQuestSetup s;
    s.ShownStart = gold - earned;
    s.GoldAfter = gold;
    if (target > 0 && gold >= target) {
        s.Completed = true;
        s.GoldAfter = gold - target;
    }
    return s;
}

int UIHomeGoldenTileQuestModel::CountUp(int shown, int target, bool* wrapped) {
    ++shown;
    // Reaching the target does not wrap yet, so the full bar is shown once; the next item wraps it
    // to 1.
    const bool wrap = target > 0 && shown > target;
    if (wrap) shown -= target;
    if (wrapped) *wrapped = wrap;
    return shown;
}

int UIHomeGoldenTileQuestModel::RewardTarget(GiftTypeDataModel type) {
    if (type == GiftTypeDataModel::Coin) return 0;
    if (type == GiftTypeDataModel::Point) return 2;
    return 1;
}

int UIHomeGoldenTileQuestModel::TopBarText(GiftTypeDataModel type) {
    if (type == GiftTypeDataModel::Coin) return 0;
    if (type == GiftTypeDataModel::Point) return 1;
    return -1;
}

int UIHomeGoldenTileQuestModel::RewardItemCount(int amount) {
    return std::clamp(amount, 0, MAX_REWARD_ITEMS);
}

std::string UIHomeGoldenTileQuestModel::TimeLeftText(long long secondsLeft) {
    const long long d = secondsLeft / SECONDS_PER_DAY;
    const long long h = (secondsLeft % SECONDS_PER_DAY) / 3600;
    return Common::Format("{0} d {1} h", d, h);
}

std::chrono::local_seconds UIHomeGoldenTileQuestModel::PeriodStart(
    std::optional<std::chrono::local_seconds> stored, std::chrono::local_seconds now, int durationDays) {
    if (!stored || durationDays <= 0) return now;
    if (*stored > now) return *stored;
    const std::chrono::seconds period{static_cast<long long>(durationDays) * SECONDS_PER_DAY};
    // Integer division drops the unfinished period: 17 days into 7-day periods moves the start on
    // by 14 days.
    return *stored + period * ((now - *stored) / period);
}

}  // namespace Brivane::Tessly

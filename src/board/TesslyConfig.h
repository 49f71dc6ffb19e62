// Game-wide settings that other screens read (labels, daily level range, picture pool sizes)
// and the distinct-value draw used by the daily calendar.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "config/GameDatabase.h"

namespace Brivane::Tessly {

struct TesslyConfig {
    static constexpr std::string_view TextPer = "/";
    static constexpr std::string_view TextSpace = " ";
    static constexpr std::string_view TextPlay = "Play";
    static constexpr std::array<std::string_view, 12> ArrayTextMonths = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    static constexpr int levelDailyMin = 50;
    static constexpr int levelDailyMax = 100;  // exclusive
    // Debug builds only: picture pool size for the first levels, chosen by the data version.
    static constexpr std::array<int, 4> ClampTiles = {6, 6, 10, 4};
    static constexpr int MaxNewThemeId = 4;
    static constexpr int TotalLuckyBoardDataConfig = GameDatabasePaths::TotalLuckyBoardDataConfig;

    // Running counter of RandomDifferentElements; never reset during a run.
    static inline int RandomElementCount = 0;

    // A value drawn from [minValue, maxValue) that `element` does not hold. Gives up and
    // returns minValue when the running counter reaches maxValue or `element` is empty.
    static int RandomDifferentElements(int minValue, int maxValue, const std::vector<int>& element);
};

}  // namespace Brivane::Tessly

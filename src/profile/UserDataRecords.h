// The nested records of the player's saved record: the lucky board's cells, the
// decorate-home progress, the daily-level calendar and the old high-score entries.
// Plain data read and written through one description each; the screens that use
// them add their behaviour elsewhere.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "framework/SerializedVector3.h"

namespace Brivane::Tessly {

// A position as stored in the record (z is 0 for board cells).

// One cell of the player's lucky board.
struct ItemLuckyboardData {
    std::int32_t Id = 0;
    bool Claimed = false;
    SerializedVector3 Position;

    bool operator==(const ItemLuckyboardData&) const = default;
    ENGINE_RECORD(ItemLuckyboardData, Id, Claimed, Position)
};

struct UserLuckyBoardData {
    std::int32_t DayLuckyBoard = -1;  // day of month the board was last built
    std::vector<ItemLuckyboardData> ListItemLuckyBoard;

    // The unclaimed cells in build order.
    std::vector<ItemLuckyboardData> GetAvailableItem() const;
    // True when no cell is unclaimed (also for an empty board).
    bool IsClaimedAllItems() const;

    bool operator==(const UserLuckyBoardData&) const = default;
    ENGINE_RECORD(UserLuckyBoardData, DayLuckyBoard, ListItemLuckyBoard)
};

struct UserDecorateLevelData {
    std::int32_t ID = 0;
    std::int32_t LevelUnlocked = 0;  // 0 to 3

    bool operator==(const UserDecorateLevelData&) const = default;
    ENGINE_RECORD(UserDecorateLevelData, ID, LevelUnlocked)
};

struct UserDecorateData {
    std::int32_t CurrentLevel = 0;  // read as 1 through the profile
    std::vector<UserDecorateLevelData> ListItemUnlocked;

    bool operator==(const UserDecorateData&) const = default;
    ENGINE_RECORD(UserDecorateData, CurrentLevel, ListItemUnlocked)
};

// One month of the daily calendar.
struct UserDailyLevelData {
    std::int32_t Year = 0;
    std::int32_t Month = 0;
    std::vector<std::string> ListDailyCompleted;  // won days, as date texts at midnight
    std::vector<std::int32_t> ListIDLevelDaily;   // entry d - 1 is day d's level

    bool operator==(const UserDailyLevelData&) const = default;
    ENGINE_RECORD(UserDailyLevelData, Year, Month, ListDailyCompleted, ListIDLevelDaily)
};

struct DailyDataModel {
    std::vector<UserDailyLevelData> DailyLevelData;
    std::int32_t CurrentYear = 0;
    std::int32_t CurrentMonth = 0;
    std::int32_t CurrentDay = 0;

    bool operator==(const DailyDataModel&) const = default;
    ENGINE_RECORD(DailyDataModel, DailyLevelData, CurrentYear, CurrentMonth, CurrentDay)
};

struct HighScoreData {
    std::int32_t ID = 0;
    std::int32_t Score = 0;
    std::int32_t Star = 0;

    bool operator==(const HighScoreData&) const = default;
    ENGINE_RECORD(HighScoreData, ID, Score, Star)
};

}  // namespace Brivane::Tessly

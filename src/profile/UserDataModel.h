// The player's saved record: everything the player owns and has achieved, written as
// one JSON object (members in this order) into the encrypted file "user_data". A new
// record holds the construction defaults; a new player's record is then seeded with
// the first collection step's theme and tiles.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "profile/UserDataRecords.h"

namespace engine {
class PreferenceStore;
}

namespace Brivane::Tessly {

class ChestContentConfigDataModel;
class RemoteConfigDataModel;

class UserDataModel {
  public:
    std::int32_t Point = 1;
    std::int32_t Gold = 0;
    std::string GoldenTimeCountDown;
    bool IsEnableGoldenMode = false;
    std::int32_t Life = 5;
    std::string LifeLastCountdownTime;  // UTC time text
    std::string LifeUnlimitedTimeEnd;   // UTC time text, empty when no window
    std::int32_t UndoCount = 0;
    std::int32_t ShuffleCount = 0;
    std::int32_t PopCount = 0;
    std::int32_t ExtraSlotCount = 0;
    std::int32_t AutoSelectCount = 0;
    bool IsFinishTutGameplay = false;
    bool IsCompletedAllTut = false;
    std::vector<std::int32_t> ListLevelSurpriseGift;
    std::int32_t ChestCoinCount = 0;
    std::int32_t ChestContentCount = 0;
    std::int32_t CurrentChestContentIndex = 1;
    std::int32_t CurrentThemeID = 0;
    std::vector<std::int32_t> ListThemeID;
    std::vector<std::int32_t> ListTileID;
    bool IsTakeFirstChest = false;
    UserLuckyBoardData LuckyBoardData;
    UserDecorateData DecorateData;
    DailyDataModel DailyData;
    std::string FirstTimePlayGame;  // local time text
    double LTVCurrent = 0;
    std::int32_t D0_AdsCount = 0;
    std::int32_t D7_AdsCount = 0;
    std::int32_t D7_LevelStartCount = 0;
    std::int32_t Level = 1;
    std::string ID;
    std::string Name;
    std::int32_t Coin = 0;
    std::vector<std::int32_t> ListSongOwned;
    std::vector<std::int32_t> ListSongFavorited;
    bool IsRated = false;
    std::int32_t CountShowRate = 0;
    std::vector<HighScoreData> ListHighScore;
    std::string AchievementUserValue;
    std::string AchievementPropertiesValue;
    // Local time text of the start of the golden quest's current period; empty until
    // the quest first runs (and in records written before it was kept).
    std::string GoldenQuestStart;

    // New-player seeding (same as CreateDefaultNewData).
    void CreateNewData(const RemoteConfigDataModel& remote, const ChestContentConfigDataModel& chest);
    // Point 1, chest step 1, the first coins, and the first theme and its tiles.
    void CreateDefaultNewData(const RemoteConfigDataModel& remote, const ChestContentConfigDataModel& chest);
    // Once per install (guarded by the preference "first_time_force_default_data" in
    // `prefs`): owned themes and tiles go back to the first collection step's. Saves nothing.
    void ForceDefaultData(engine::PreferenceStore& prefs, const ChestContentConfigDataModel& chest);
    // The same re-seeding without the guard (debug panel).
    void ForceDefaultDataFromGMTool(const ChestContentConfigDataModel& chest);

    bool operator==(const UserDataModel&) const = default;
    ENGINE_RECORD(UserDataModel, Point, Gold, GoldenTimeCountDown, IsEnableGoldenMode, Life,
                  LifeLastCountdownTime, LifeUnlimitedTimeEnd, UndoCount, ShuffleCount, PopCount,
                  ExtraSlotCount, AutoSelectCount, IsFinishTutGameplay, IsCompletedAllTut,
                  ListLevelSurpriseGift, ChestCoinCount, ChestContentCount, CurrentChestContentIndex,
                  CurrentThemeID, ListThemeID, ListTileID, IsTakeFirstChest, LuckyBoardData, DecorateData,
                  DailyData, FirstTimePlayGame, LTVCurrent, D0_AdsCount, D7_AdsCount, D7_LevelStartCount,
                  Level, ID, Name, Coin, ListSongOwned, ListSongFavorited, IsRated, CountShowRate,
                  ListHighScore, AchievementUserValue, AchievementPropertiesValue, GoldenQuestStart)

  private:
    void ReseedThemesAndTiles(const ChestContentConfigDataModel& chest);
};

}  // namespace Brivane::Tessly

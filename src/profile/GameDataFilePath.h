// The catalogue of saved-file names and of the resource paths the game reads its
// databases and theme art from.
#pragma once
#include <string>

namespace Brivane::Tessly {

// ProfileManager uses USER_DATA together with USER_DATA_KEY to load and save the player's record,
// while the Database and theme entries are resource paths. The two functions append the version
// number to a fixed stem, so version 3 gives "LuckyBoardConfigDataModel_3".
struct GameDataFilePath {
    static constexpr const char* GAME_CONFIG_VERSION_PATH = "GameConfigVersion";
    // Also the name passed to MoveAside and to ReadRecord. With another value here, an existing
    // record would no longer be found under its name, and ProfileManager answers a missing record
    // by creating a new one.
    static constexpr const char* USER_DATA = "user_data";
    static constexpr const char* DEBUG_DATA = "debug_data";
    static constexpr const char* REMOTE_CONFIG_PATH = "RemoteConfigData";
    static constexpr const char* LEVEL_DATA = "Config/Level";
    static constexpr const char* CHEST_GIFT_DATA = "Database/ChestGiftConfigDataModel";
    static constexpr const char* CHEST_CONTENT_DATA = "Database/ChestContentConfigDataModel_Default";
    static constexpr const char* GOLDEN_DATA_PATH = "Database/GoldenTileQuestConfigDataModel";
    static constexpr const char* SUPRISE_GIFT_DATA_PATH = "Database/SurpriseGiftConfigDataModel";
    static constexpr const char* LUCKYBOARD_FOLDER_DATA_PATH = "Database/LuckyBoard";
    static constexpr const char* DECORATE_DATABASE = "DecorateHome/DecorateDatabase";
    static constexpr const char* DECORATE_MAP_DATA = "DecorateHome/Decorate_Map_";
    static constexpr const char* MAINGAME_THEME_BG = "Prefabs/Themes/bg_theme_";
    static constexpr const char* MAINGMAE_THEME_ICON = "Textures/ThemesIcon/icon_theme_";
    static constexpr const char* MAINGAME_THEME_BG_SET = "Prefabs/ThemesSet_";
    // The same text as the last part of MAINGAME_THEME_BG, without the folder.
    static constexpr const char* MAINGAME_THEME_FILE_NAME = "bg_theme_";

    // The entry of "user_data" that holds the record.
    static constexpr const char* USER_DATA_KEY = "MyData";

    // "LuckyBoardConfigDataModel_{version}"
    static std::string ConfigPath(int version);
    // "Database/LevelDifficultConfigDataModel_{version}"
    static std::string LevelDifficultConfig(int version);
};

}  // namespace Brivane::Tessly

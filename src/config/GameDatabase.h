// The game databases shipped under "Database/": where each one is looked for, which
// version is chosen, and loaders that turn a missing or damaged file into a clear
// message and a safe record instead of a failure.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "config/ChestContentConfigDataModel.h"
#include "config/ChestGiftDataModel.h"
#include "config/GoldenTileQuestConfigDataModel.h"
#include "config/ListLevelDifficultConfig.h"
#include "config/LuckyBoardConfig.h"
#include "config/SurpriseGiftConfigDataModel.h"
#include "framework/TextLoader.h"

namespace Brivane::Tessly {

// Resource paths of the databases (without extension).
struct GameDatabasePaths {
    static constexpr const char* CHEST_GIFT_DATA = "Database/ChestGiftConfigDataModel";
    static constexpr const char* CHEST_CONTENT_DATA = "Database/ChestContentConfigDataModel_Default";
    static constexpr const char* GOLDEN_DATA_PATH = "Database/GoldenTileQuestConfigDataModel";
    static constexpr const char* SUPRISE_GIFT_DATA_PATH = "Database/SurpriseGiftConfigDataModel";
    static constexpr const char* LUCKYBOARD_FOLDER_DATA_PATH = "Database/LuckyBoard";
    // Number of lucky board versions shipped.
    static constexpr int TotalLuckyBoardDataConfig = 3;

    // "Database/ChestContentConfig/ChestContentConfigDataModel_{n}"
    static std::string ChestContentSet(int number);
    // "LuckyBoardConfigDataModel_{version}", a file name inside the lucky board folder.
    static std::string ConfigPath(int version);
    // The lucky board folder and ConfigPath joined by one slash.
    static std::string LuckyBoard(int version);
    // "Database/LevelDifficultConfigDataModel_{version}"
    static std::string LevelDifficultConfig(int version);
};

// A loaded database: the record (defaults or empty when nothing usable was read), the
// path it came from (empty when none), and a message saying what went wrong, if anything.
template <class T>
struct LoadedDatabase {
    T Record;
    std::string Path;
    bool FromAsset = false;
    std::string Message;
};

// Reads one record from the resource at `path`. A missing resource, text that is not
// JSON, or a member of the wrong type gives the record's defaults and a message.
template <class T>
LoadedDatabase<T> LoadDatabase(const TextLoader& loader, const std::string& path);

LoadedDatabase<ChestGiftDataModel> LoadChestGiftConfig(const TextLoader& loader);
LoadedDatabase<GoldenTileQuestConfigDataModel> LoadGoldenTileQuestConfig(const TextLoader& loader);
LoadedDatabase<SurpriseGiftConfigDataModel> LoadSurpriseGiftConfig(const TextLoader& loader);

// The chest content set numbered `tileSetConfig` when it is 0 or more and that asset
// exists with text in it; otherwise the default set. An unusable default set gives an
// empty record.
LoadedDatabase<ChestContentConfigDataModel> LoadChestContentConfig(const TextLoader& loader,
                                                                   int tileSetConfig);

// One lucky board version; LoadLuckyBoardConfig draws the version uniformly from
// 0 .. TotalLuckyBoardDataConfig - 1 with the shared generator (not remembered).
LoadedDatabase<LuckyBoardConfig> LoadLuckyBoardConfigVersion(const TextLoader& loader, int version);
LoadedDatabase<LuckyBoardConfig> LoadLuckyBoardConfig(const TextLoader& loader);

// The level difficulty labels of `versionLevelData`; an absent version leaves the
// record empty, so every level counts as Normal.
LoadedDatabase<ListLevelDifficultConfig> LoadLevelDifficultConfig(const TextLoader& loader,
                                                                  int versionLevelData);

}  // namespace Brivane::Tessly

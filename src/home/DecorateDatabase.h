// The decorate-home records: the list of maps with their names and finished pictures,
// and per map its items with three upgrade levels each (look and price). Read from
// JSON text assets under "DecorateHome/"; a missing or damaged asset gives an empty
// record and a message, never a failure.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/resource/Resources.h"

namespace engine {
class Resources;
}

namespace Brivane::Tessly {

struct DecorateMapConfig {
    std::int32_t ID = 0;
    std::string Name;
    std::string IconMapActive;  // picture of the finished map

    ENGINE_RECORD(DecorateMapConfig, ID, Name, IconMapActive)
};

struct DecorateDatabase {
    std::vector<DecorateMapConfig> Data;  // entry i - 1 describes map i

    // Entry of map `mapNumber`, or nullptr.
    const DecorateMapConfig* Map(int mapNumber) const;

    ENGINE_RECORD(DecorateDatabase, Data)
};

struct DecorateItemLevelData {
    std::string AnimationName;  // the clip played at that level ("idle", "sway", ...)
    std::string Icon;
    std::string StaticImage;  // the item's picture at that level
    std::int32_t Price = 1;   // points required to reach that level

    ENGINE_RECORD(DecorateItemLevelData, AnimationName, Icon, StaticImage, Price)
};

struct DecorateItemData {
    std::int32_t ID = 0;
    std::vector<DecorateItemLevelData> ListLevelData;  // entry k - 1 describes level k

    // Level data shown at `level` (clamped into the list); nullptr at level 0 or for an empty list.
    const DecorateItemLevelData* LevelData(int level) const;

    ENGINE_RECORD(DecorateItemData, ID, ListLevelData)
};

struct DecorateMapData {
    std::int32_t Level = 0;  // the map number
    std::string PrefabPath;
    std::vector<DecorateItemData> ListItemData;

    const DecorateItemData* Item(int id) const;

    ENGINE_RECORD(DecorateMapData, Level, PrefabPath, ListItemData)
};

struct DecorateConstants {
    static constexpr int Decorate_ItemMaxLevel = 3;
    static constexpr int Decorate_LevelMax = 14;
    static constexpr int PROGRESS_TOTAL = 15;  // five items of three levels
};

// Progress of a map from the player's item levels (looked up by item id).
struct DecorateProgress {
    int Progress = 0;        // sum of the items' levels
    bool IsCompleted = false;  // every item at the top level
};
template <class LevelOf>
DecorateProgress ComputeDecorateProgress(const DecorateMapData& map, LevelOf levelOf) {
    DecorateProgress p;
    p.IsCompleted = !map.ListItemData.empty();
    for (const DecorateItemData& item : map.ListItemData) {
        const int level = levelOf(item.ID);
        p.Progress += level;
        if (level < DecorateConstants::Decorate_ItemMaxLevel) p.IsCompleted = false;
    }
    return p;
}

// "DecorateHome/Decorate_Map_{n}"
std::string DecorateMapPath(int mapNumber);

// Loaders: the record, or nothing with `error` filled.
std::optional<DecorateDatabase> LoadDecorateDatabase(const engine::Resources& res, std::string* error);
std::optional<DecorateMapData> LoadDecorateMapData(const engine::Resources& res, int mapNumber,
                                                   std::string* error);

}  // namespace Brivane::Tessly

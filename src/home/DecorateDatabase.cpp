// Reading the decorate-home records.
#include "home/DecorateDatabase.h"

#include <algorithm>

#include "engine/resource/Resources.h"
#include "profile/GameDataFilePath.h"

namespace Brivane::Tessly {

// Reads decorate records out of JSON text assets and answers lookups in them. Both public loaders
// pass through one template, which ends with either the parsed record or nothing and a message.
// The lookups return pointers into the record's own vectors, so a pointer holds only while that
// record lives and its lists stay unchanged.
const DecorateMapConfig* DecorateDatabase::Map(int mapNumber) const {
    if (mapNumber < 1 || mapNumber > int(Data.size())) return nullptr;
    return &Data[std::size_t(mapNumber - 1)];
}

const DecorateItemLevelData* DecorateItemData::LevelData(int level) const {
    if (level <= 0 || ListLevelData.empty()) return nullptr;
    // Levels count from 1, indexes from 0. A level past the end falls back to the last entry: with
    // three entries, level 5 gives index 2.
    const int index = std::clamp(level - 1, 0, int(ListLevelData.size()) - 1);
    return &ListLevelData[std::size_t(index)];
}

const DecorateItemData* DecorateMapData::Item(int id) const {
    for (const DecorateItemData& item : ListItemData)
        if (item.ID == id) return &item;
    return nullptr;
}

std::string DecorateMapPath(int mapNumber) {
    return std::string(GameDataFilePath::DECORATE_MAP_DATA) + std::to_string(mapNumber);
}

namespace {
template <class T>
std::optional<T> Load(const engine::Resources& res, const std::string& path, std::string* error) {
    const std::optional<std::string> text = res.LoadText(path);
    if (!text) {
        // Callers may pass a null `error` when they don't need the reason.
        if (error) *error = path + ": not found";
        return std::nullopt;
    }
    engine::ParseResult<T> parsed = engine::ReadRecord<T>(*text, path);
    if (!parsed.Ok()) {
        if (error) *error = parsed.Error();
        return std::nullopt;
    }
    return parsed.Value();
}
}  // namespace

std::optional<DecorateDatabase> LoadDecorateDatabase(const engine::Resources& res, std::string* error) {
    return Load<DecorateDatabase>(res, GameDataFilePath::DECORATE_DATABASE, error);
}

std::optional<DecorateMapData> LoadDecorateMapData(const engine::Resources& res, int mapNumber,
                                                   std::string* error) {
    return Load<DecorateMapData>(res, DecorateMapPath(mapNumber), error);
}

}  // namespace Brivane::Tessly

// Loading the level list and picking a level's row.
#include "board/LevelList.h"

#include "board/LevelCycle.h"

namespace Brivane::Tessly {

std::string LevelList::VersionedPath(int versionData) {
    return "Config/Version_" + std::to_string(versionData) + "/Level";
}

engine::ParseResult<std::vector<Level>> LevelList::Load(const TextLoader& loader, int versionData) {
    std::string path = VersionedPath(versionData);
    auto text = loader ? loader(path) : std::nullopt;
    if (!text) {
        path = DEFAULT_PATH;
        text = loader ? loader(path) : std::nullopt;
    }
    if (!text) {
        return engine::ParseResult<std::vector<Level>>::Failure(
            "no level list (tried " + VersionedPath(versionData) + " and " + DEFAULT_PATH + ")");
    }
    return ParseLevelList(*text, path);
}

std::optional<Level> LevelList::Find(const std::vector<Level>& rows, int levelIndex) {
    auto find = [&](int id) -> std::optional<Level> {
        for (const Level& row : rows) {
            if (row.ID == id) return row;
        }
        return std::nullopt;
    };
    if (auto row = find(levelIndex)) return row;
    const int authored = LevelCycle::AuthoredLevelIndex(levelIndex);
    if (authored != levelIndex) return find(authored);
    return std::nullopt;
}

}  // namespace Brivane::Tessly

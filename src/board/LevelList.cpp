// Loading the level list and picking a level's row.
#include "board/LevelList.h"

#include <mutex>

#include "board/LevelCycle.h"

namespace Brivane::Tessly {

std::string LevelList::VersionedPath(int versionData) {
    return "Config/Version_" + std::to_string(versionData) + "/Level";
}

namespace {

// The last list read, by its text: every level start reads the same list, and reading its
// rows costs far more than comparing the text. Lists that fail are read afresh each time, so
// their message is always given.
engine::ParseResult<std::vector<Level>> ParseCached(const std::string& text, const std::string& path) {
    struct Last {
        std::mutex lock;
        std::string text;
        std::vector<Level> rows;
        bool valid = false;
    };
    static Last last;
    {
        std::lock_guard<std::mutex> hold(last.lock);
        if (last.valid && last.text == text)
            return engine::ParseResult<std::vector<Level>>::Success(last.rows);
    }
    auto rows = ParseLevelList(text, path);
    if (rows) {
        std::lock_guard<std::mutex> hold(last.lock);
        last.text = text;
        last.rows = rows.Value();
        last.valid = true;
    }
    return rows;
}

}  // namespace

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
    return ParseCached(*text, path);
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

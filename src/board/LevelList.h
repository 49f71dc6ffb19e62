// The level list: one row per level index giving its number of distinct pictures.
// Read from "Config/Version_{v}/Level", falling back to "Config/Level".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "board/LevelFileData.h"
#include "framework/TextLoader.h"
#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

struct LevelList {
    static std::string VersionedPath(int versionData);  // Config/Version_3/Level
    static constexpr const char* DEFAULT_PATH = "Config/Level";

    // The rows of the versioned list, or of the default list when no versioned one exists.
    static engine::ParseResult<std::vector<Level>> Load(const TextLoader& loader, int versionData);

    // The first row whose ID is levelIndex; when there is none, the row of the authored level
    // the index cycles to (LevelCycle); nothing when neither exists.
    static std::optional<Level> Find(const std::vector<Level>& rows, int levelIndex);
};

}  // namespace Brivane::Tessly

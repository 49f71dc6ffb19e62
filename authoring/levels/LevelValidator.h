// Checks level files and a whole assets folder: the JSON shape, the level rules (a tile
// count that is a multiple of 3, no empty layer), and sanity (every tile can be reached, no
// two tiles of one layer in one place, the board fits the area between the markers), plus
// the level lists and difficulty labels beside them. One line per problem.
#pragma once
#include <string>
#include <vector>

namespace Brivane::Tessly::MapEditor {

struct LevelValidator {
    // Problems of one level file's text; `what` names it in each line.
    static std::vector<std::string> ValidateLevelText(const std::string& text, const std::string& what);
    // Problems of one file on disk (a level file; a level list when its name is Level.json).
    static std::vector<std::string> ValidateFile(const std::string& path);
    // Every level file under LevelDataDefault/ and LevelData/Version_*/, the level lists
    // Config/Level and Config/Version_*/Level (a row for every level file, picture counts the
    // board can hold), and the difficulty labels Database/LevelDifficultConfigDataModel_*.
    static std::vector<std::string> ValidateAssets(const std::string& assetsDir);
};

}  // namespace Brivane::Tessly::MapEditor

// Level file, level list and difficulty label checks.
#include "levels/LevelValidator.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "board/CoverGraph.h"
#include "board/LevelFileData.h"
#include "board/MapBuilder.h"
#include "board/TileDealer.h"
#include "config/ListLevelDifficultConfig.h"

namespace Brivane::Tessly::MapEditor {

namespace fs = std::filesystem;

namespace {

// Checks run from the outside in: the folder walk of ValidateAssets reads each level file and
// hands its text to ValidateLevelText, which goes from JSON shape to converted record to board
// rules and returns early where a later step could not run. Tile counts gathered on the way are
// kept by version and level, and the level lists are then checked against them, so the level
// folders must be read before the lists. Problems come back as lines of text, and an empty vector
// means nothing was found.
constexpr int PICTURE_STORE = 76;  // pictures the game can show

// nullopt means the file could not be opened; an empty file gives an empty string, which goes on
// to the parser. Binary mode keeps the bytes as they are on disk.
std::optional<std::string> ReadLevelText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsVector(const nlohmann::json& v) {
    if (!v.is_object()) return false;
    for (const char* k : {"x", "y", "z"}) {
        if (!v.contains(k) || !v[k].is_number()) return false;
    }
    return true;
}

// The members the game reads must be there and be what they say.
std::vector<std::string> CheckShape(const nlohmann::json& json, const std::string& what) {
    std::vector<std::string> problems;
    if (!json.is_object() || !json.contains("BoardLayers") || !json["BoardLayers"].is_array()) {
        problems.push_back(what + ": expected an object with a BoardLayers array");
        return problems;
    }
    const auto& layers = json["BoardLayers"];
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string at = what + ": layer " + std::to_string(i);
        const auto& layer = layers[i];
        if (!layer.is_object()) {
            problems.push_back(at + " is not an object");
            continue;
        }
        // A bad LayerPosition does not end the layer's checks, so its tiles are still reported in
        // the same run; without a CellPositions array there are no tiles to walk and the loop
        // moves on.
        if (!layer.contains("LayerPosition") || !IsVector(layer["LayerPosition"])) {
            problems.push_back(at + " needs a LayerPosition with numbers x, y, z");
        }
        if (!layer.contains("CellPositions") || !layer["CellPositions"].is_array()) {
            problems.push_back(at + " needs a CellPositions array");
            continue;
        }
        const auto& cells = layer["CellPositions"];
        for (size_t j = 0; j < cells.size(); ++j) {
            if (!IsVector(cells[j])) {
                problems.push_back(at + " tile " + std::to_string(j) + " needs numbers x, y, z");
            }
        }
    }
    return problems;
}

// Takes free tiles until none is left; any tile never freed could never be reached.
int UnreachableTiles(const BoardData& data) {
    MapBuilder builder(nullptr);
    CoverGraph cover(builder.BuildFromBoardData(data));
    std::vector<int> ready;
    for (int id = 0; id < cover.Count(); ++id)
        if (cover.IsFree(id)) ready.push_back(id);
    int taken = 0;
    // The order of taking does not matter, as removing a tile can only uncover others. If 28 of 30
    // tiles get taken, 2 is returned.
    while (!ready.empty()) {
        const int id = ready.back();
        ready.pop_back();
        ++taken;
        cover.Leave(id, [&](int freed) { ready.push_back(freed); });
    }
    return cover.Count() - taken;
}

int TilesOf(const BoardData& data) {
    int n = 0;
    for (const auto& layer : data.BoardLayers) n += static_cast<int>(layer.CellPositions.size());
    return n;
}

// Checks that each level in `tilesByLevel` has a row whose picture count its board can hold. An
// empty map leaves only the parse and the duplicate rows to check, which is how ValidateFile uses
// it. Rows for levels not in the map are not reported.
std::vector<std::string> ValidateLevelList(const std::string& text, const std::string& what,
                                           const std::map<int, int>& tilesByLevel) {
    std::vector<std::string> problems;
    auto rows = ParseLevelList(text, what);
    if (!rows) return {rows.Error()};
    std::map<int, int> pictures;
    for (const Level& row : rows.Value()) {
        if (!pictures.emplace(row.ID, row.Difficulty).second) {
            problems.push_back(what + ": two rows for level " + std::to_string(row.ID));
        }
    }
    for (const auto& [level, tiles] : tilesByLevel) {
        auto it = pictures.find(level);
        if (it == pictures.end()) {
            problems.push_back(what + ": no row for level " + std::to_string(level));
            continue;
        }
        const int d = it->second;
        const int cap =
            level <= TileDealer::FIRST_LEVELS_LAST_INDEX ? TileDealer::FIRST_LEVELS_POOL : PICTURE_STORE;
        // Each picture needs at least three tiles: 10 pictures pass on 30 tiles and are reported
        // on 27. The bound against `cap` comes before the product, so a huge count from the file
        // is reported without 3 * d overflowing.
        if (d < 1 || d > cap || 3 * d > tiles) {
            problems.push_back(what + ": level " + std::to_string(level) + " asks for " + std::to_string(d) +
                               " pictures on " + std::to_string(tiles) + " tiles");
        }
    }
    return problems;
}

std::vector<std::string> ValidateDifficultyList(const std::string& text, const std::string& what) {
    auto list = engine::ReadRecord<ListLevelDifficultConfig>(text, what);
    if (!list) return {list.Error()};
    std::vector<std::string> problems;
    std::set<int> seen;
    for (const auto& entry : list.Value().ListLevels) {
        const int d = static_cast<int>(entry.Difficulty);
        if (d < 0 || d > 2)
            problems.push_back(what + ": level " + std::to_string(entry.Level) + " has label " +
                               std::to_string(d));
        if (!seen.insert(entry.Level).second)
            problems.push_back(what + ": two labels for level " + std::to_string(entry.Level));
    }
    return problems;
}

// Level files "{n}.json" of one folder, by level number.
std::map<int, fs::path> LevelFiles(const fs::path& folder) {
    std::map<int, fs::path> files;
    // With an error code the iterator starts at the end when the folder is missing, so the result
    // is an empty map instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string stem = entry.path().stem().string();
        // At most nine digits go through, so the largest, 999999999, fits an int and stoi cannot
        // throw. Names such as 12a.json or notes.json are skipped without a problem line.
        if (entry.path().extension() != ".json" || stem.empty() || stem.size() > 9 ||
            stem.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        files.emplace(std::stoi(stem), entry.path());
    }
    return files;
}

}  // namespace

std::vector<std::string> LevelValidator::ValidateLevelText(const std::string& text, const std::string& what) {
    nlohmann::json json;
    std::string error;
    if (!engine::ParseJsonText(text, what, json, error, LevelJsonLimits())) return {error};
    std::vector<std::string> problems = CheckShape(json, what);
    // Conversion needs the members CheckShape looks for, so a shape problem ends the checks here.
    if (!problems.empty()) return problems;
    auto read = engine::ConvertRecord<BoardData>(json, what);
    if (!read) return {read.Error()};
    const BoardData& data = read.Value();
    if (auto rule = CheckBoardData(data); !rule.empty()) {
        // A board too large to build is not checked further.
        if (static_cast<size_t>(TilesOf(data)) > LevelFileLimits::MAX_TILES) return {what + ": " + rule};
        problems.push_back(what + ": " + rule);
    }
    for (size_t i = 0; i < data.BoardLayers.size(); ++i) {
        // A fresh set for each layer, since tiles of different layers may share x and y. Centres
        // are compared in whole units: an x of 49.8 and one of 50.2 both round to 50 and count as
        // one place.
        std::set<std::pair<long, long>> places;
        for (const auto& c : data.BoardLayers[i].CellPositions) {
            if (!places.emplace(std::lround(c.x), std::lround(c.y)).second) {
                problems.push_back(what + ": layer " + std::to_string(i) + " has two tiles at (" +
                                   std::to_string(std::lround(c.x)) + ", " +
                                   std::to_string(std::lround(c.y)) + ")");
            }
        }
    }
    if (auto fit = CheckFitsBoardArea(data); !fit.empty()) problems.push_back(what + ": " + fit);
    if (int lost = UnreachableTiles(data); lost > 0) {
        problems.push_back(what + ": " + std::to_string(lost) + " tiles can never be reached");
    }
    return problems;
}

// The file name alone picks the check: exactly Level.json is a level list, a name that starts with
// the label file's prefix is a label list, and anything else is read as a level.
std::vector<std::string> LevelValidator::ValidateFile(const std::string& path) {
    auto text = ReadLevelText(path);
    if (!text) return {path + ": cannot be read"};
    const std::string name = fs::path(path).filename().string();
    if (name == "Level.json") return ValidateLevelList(*text, path, {});
    if (name.rfind("LevelDifficultConfigDataModel", 0) == 0) return ValidateDifficultyList(*text, path);
    return ValidateLevelText(*text, path);
}

std::vector<std::string> LevelValidator::ValidateAssets(const std::string& assetsDir) {
    std::vector<std::string> problems;
    auto add = [&](std::vector<std::string> more) {
        problems.insert(problems.end(), more.begin(), more.end());
    };
    const fs::path root(assetsDir);
    std::error_code ec;

    // Every level folder, and the tiles of each level (the versioned file when there is one).
    std::map<std::string, std::map<int, int>> tilesByVersion;  // "" is the default folder
    // The default folder goes in under the empty key. Plain files in LevelData, such as an alias,
    // are passed over below, so a version given that way gets no tile counts of its own.
    std::vector<std::pair<std::string, fs::path>> folders = {{"", root / "LevelDataDefault"}};
    for (const auto& entry : fs::directory_iterator(root / "LevelData", ec)) {
        if (entry.is_directory()) folders.emplace_back(entry.path().filename().string(), entry.path());
    }
    if (!fs::is_directory(root / "LevelDataDefault"))
        problems.push_back(assetsDir + ": no LevelDataDefault folder");
    for (const auto& [version, folder] : folders) {
        for (const auto& [level, file] : LevelFiles(folder)) {
            auto text = ReadLevelText(file);
            if (!text) {
                problems.push_back(file.string() + ": cannot be read");
                continue;
            }
            add(ValidateLevelText(*text, file.string()));
            // The text is parsed a second time for its tile count. A level that breaks a rule but
            // converts is still counted, so its list row is checked too; one that does not convert
            // is left out and no row is demanded for it.
            if (auto data = engine::ReadRecord<BoardData>(*text, file.string(), LevelJsonLimits())) {
                tilesByVersion[version][level] = TilesOf(data.Value());
            }
        }
    }

    // The default list covers the default levels; a versioned list covers its version's
    // levels and the default ones it falls back to.
    const std::map<int, int>& defaults = tilesByVersion[""];
    if (auto text = ReadLevelText(root / "Config" / "Level.json")) {
        add(ValidateLevelList(*text, (root / "Config" / "Level.json").string(), defaults));
    } else {
        problems.push_back((root / "Config" / "Level.json").string() + ": missing");
    }
    for (const auto& entry : fs::directory_iterator(root / "Config", ec)) {
        if (!entry.is_directory()) continue;
        const fs::path list = entry.path() / "Level.json";
        auto text = ReadLevelText(list);
        if (!text) continue;
        // Versioned counts overwrite the default ones level by level: with defaults for 1 to 50
        // and a version holding only level 7, the list is checked against 50 levels, level 7 with
        // the versioned count. A version without a folder is checked against the defaults alone.
        // The lookup may add an entry to the map, which leaves `defaults` valid, as std::map does
        // not move its elements.
        std::map<int, int> tiles = defaults;
        for (const auto& [level, n] : tilesByVersion[entry.path().filename().string()]) tiles[level] = n;
        add(ValidateLevelList(*text, list.string(), tiles));
    }
    for (const auto& entry : fs::directory_iterator(root / "Database", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("LevelDifficultConfigDataModel", 0) != 0 || entry.path().extension() != ".json")
            continue;
        if (auto text = ReadLevelText(entry.path())) add(ValidateDifficultyList(*text, entry.path().string()));
    }
    return problems;
}

}  // namespace Brivane::Tessly::MapEditor

// The level converter: old-format files (MapJson) to the new format (BoardData), and the
// repairs of new-format files that break the level rules (a tile count that is not a
// multiple of 3, empty layers). Works on folders of "{n}.json" files; a missing number is
// reported and skipped, and a file is only written when it is whole and obeys the rules.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "board/LevelFileData.h"

namespace Brivane::Tessly::MapEditor {

// What one repair found.
struct RepairResult {
    enum class Status { Unchanged, Repaired, Unrepairable, Unreadable };
    Status Outcome = Status::Unchanged;
    BoardData Data;       // the repaired record (Repaired only)
    std::string Message;  // why a file was left alone (Unrepairable, Unreadable)
};

// One line per file handled, and whether any failed.
struct ConvertReport {
    std::vector<std::string> Lines;
    int Written = 0;
    int Failed = 0;
};

class ConvertData {
  public:
    static constexpr const char* oldLevelFolder = "Level/";
    static constexpr int FIRST_REPAIRED_LEVEL = 21;
    static constexpr int LAST_REPAIRED_LEVEL = 1750;

    // The old layers in order; layer offsets and tile positions become floats, unscaled.
    static BoardData GetBoardData(const MapJson& oldFile);
    static SerializedVector3 GetPosition(const std::vector<int>& values);
    // Reads an old file's text (its shape only: the repairs deal with its tile counts).
    static engine::ParseResult<BoardData> GetBoardData(const std::string& oldText, const std::string& what);

    // Drops the r = count mod 3 surplus tiles, one at a time: each is the last tile of the
    // highest layer that holds more than r tiles, so no layer is emptied. When no layer holds
    // more than r, the level is unrepairable and nothing is changed.
    static RepairResult ReCheckBoardData(const std::string& jsonData, int fileLevel);
    // Removes every empty layer (highest first); the others keep their order.
    static RepairResult ReCheckEmptyLayer(const std::string& jsonData, int fileLevel);

    // Old files "{oldFolder}/{i}.json" for i = 1..totalOldFile into "{pathSaveData}/{i}.json".
    static ConvertReport ConvertFile(const std::string& oldFolder, int totalOldFile,
                                     const std::string& pathSaveData);
    // Hand-picked old files; each file's name is its level number.
    static ConvertReport ConvertSelectedFiles(const std::vector<std::string>& oldFiles,
                                              const std::string& pathSaveData);
    // The tile-count and the empty-layer repairs over "{folder}/{n}.json", n = first..last,
    // each repaired file written back in place.
    static ConvertReport CheckLevelErrorCells(const std::string& folder, int first = FIRST_REPAIRED_LEVEL,
                                              int last = LAST_REPAIRED_LEVEL);
    static ConvertReport CheckLevelErrorLayer(const std::string& folder, int first = FIRST_REPAIRED_LEVEL,
                                              int last = LAST_REPAIRED_LEVEL);

    // Creates or replaces "{pathToSave}/{level}.json" through a temporary file; false with a
    // message when it could not be written.
    static bool CreateFileData(int level, const std::string& content, const std::string& pathToSave,
                               std::string* error = nullptr);
    // The level file text as the tools write it.
    static std::string LevelText(const BoardData& data);
};

}  // namespace Brivane::Tessly::MapEditor

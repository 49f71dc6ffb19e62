// Conversion of old level files and the two repairs, over folders.
#include "levels/ConvertData.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Brivane::Tessly::MapEditor {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. Nothing is returned only when the file cannot
// be opened; an empty file gives an empty string, which then goes on to the parser.
std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the number from the file name alone, ignoring folder and extension: "old/0012.json" gives
// 12, while "12b.json" and "-3.json" give nothing because only digits are accepted.
std::optional<int> LevelNumberOf(const fs::path& file) {
    const std::string stem = file.stem().string();
    // The empty stem and the length are checked before std::stoi, which throws on text without
    // digits and on values too big for an int. Nine digits, at most 999999999, fit a 32-bit int.
    if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos || stem.size() > 9) {
        return std::nullopt;
    }
    return std::stoi(stem);
}

// Converts one old file, adding exactly one line to the report and raising either Written or
// Failed. A missing file counts as failed here, unlike in RepairFolder, because the caller asked
// for it by number or by name.
void ConvertOne(const fs::path& file, int level, const std::string& pathSaveData, ConvertReport& report) {
    auto text = ReadText(file);
    if (!text) {
        report.Lines.push_back(file.string() + ": missing, skipped");
        ++report.Failed;
        return;
    }
    auto data = ConvertData::GetBoardData(*text, file.string());
    std::string error;
    if (!data) {
        report.Lines.push_back(data.Error());
        ++report.Failed;
    } else if (!ConvertData::CreateFileData(level, ConvertData::LevelText(data.Value()), pathSaveData,
                                            &error)) {
        report.Lines.push_back(error);
        ++report.Failed;
    } else {
        report.Lines.push_back(file.string() + ": converted to " +
                               (fs::path(pathSaveData) / (std::to_string(level) + ".json")).string());
        ++report.Written;
    }
}

// Runs one repair over the numbers first to last, both included; a range with first above last
// gives an empty report. The repair only sees text and returns a result, so this loop does all the
// reading and writing, and a file is rewritten only when the outcome is Repaired.
template <class Repair>
ConvertReport RepairFolder(const std::string& folder, int first, int last, Repair repair) {
    ConvertReport report;
    for (int n = first; n <= last; ++n) {
        const fs::path file = fs::path(folder) / (std::to_string(n) + ".json");
        auto text = ReadText(file);
        if (!text) {
            report.Lines.push_back(file.string() + ": missing, skipped");
            // Gaps in the numbering are allowed: the line is reported, but Failed stays as it was.
            continue;
        }
        RepairResult result = repair(*text, n);
        switch (result.Outcome) {
            case RepairResult::Status::Unchanged:
                break;
            case RepairResult::Status::Unrepairable:
            case RepairResult::Status::Unreadable:
                report.Lines.push_back(file.string() + ": " + result.Message);
                ++report.Failed;
                break;
            case RepairResult::Status::Repaired: {
                std::string error;
                // The repaired record is written back under its own number in the same folder, so
                // the whole file takes on the layout of LevelText, not just the part that was
                // repaired.
                if (ConvertData::CreateFileData(n, ConvertData::LevelText(result.Data), folder, &error)) {
                    report.Lines.push_back(file.string() + ": repaired");
                    ++report.Written;
                } else {
                    report.Lines.push_back(error);
                    ++report.Failed;
                }
                break;
            }
        }
    }
    return report;
}

// Turns a parse error into a repair result. Data stays empty, which is fine because RepairFolder
// reads only the message for this outcome.
RepairResult Unreadable(const std::string& message) {
    RepairResult r;
    r.Outcome = RepairResult::Status::Unreadable;
    r.Message = message;
    return r;
}

}  // namespace

SerializedVector3 ConvertData::GetPosition(const std::vector<int>& values) {
    // A missing number becomes 0 and extra ones are ignored: {5, 7} gives (5, 7, 0). The text
    // overload of GetBoardData refuses such positions first, so the padding matters only to
    // callers that pass values directly.
    auto at = [&](size_t i) { return i < values.size() ? static_cast<float>(values[i]) : 0.0f; };
    return {at(0), at(1), at(2)};
}

BoardData ConvertData::GetBoardData(const MapJson& oldFile) {
    BoardData data;
    for (const MapLayer& old : oldFile.l) {
        // A layer is added even when the old one has no tiles, so layer indices stay the same;
        // ReCheckEmptyLayer is what removes empty layers later.
        BoardLayer& layer = data.BoardLayers.emplace_back();
        layer.LayerPosition = GetPosition(old.p);
        for (const auto& t : old.t) layer.CellPositions.push_back(GetPosition(t));
    }
    return data;
}

engine::ParseResult<BoardData> ConvertData::GetBoardData(const std::string& oldText,
                                                         const std::string& what) {
    auto read = engine::ReadRecord<MapJson>(oldText, what, LevelJsonLimits());
    if (!read) return engine::ParseResult<BoardData>::Failure(read.Error());
    // Refuses the whole file at the first layer whose offset or tiles do not have exactly three
    // numbers. Without this check GetPosition would quietly fill the gaps with zeros and move
    // tiles. The layer index in the message counts from 0.
    for (size_t i = 0; i < read.Value().l.size(); ++i) {
        const MapLayer& layer = read.Value().l[i];
        bool whole = layer.p.size() == 3;
        for (const auto& t : layer.t) whole = whole && t.size() == 3;
        if (!whole) {
            return engine::ParseResult<BoardData>::Failure(what + ": layer " + std::to_string(i) +
                                                           " has a position without 3 numbers");
        }
    }
    return engine::ParseResult<BoardData>::Success(GetBoardData(read.Value()));
}

RepairResult ConvertData::ReCheckBoardData(const std::string& jsonData, int fileLevel) {
    const std::string what = "level " + std::to_string(fileLevel);
    auto read = engine::ReadRecord<BoardData>(jsonData, what, LevelJsonLimits());
    if (!read) return Unreadable(read.Error());
    BoardData data = std::move(read).Value();
    size_t count = 0;
    for (const auto& layer : data.BoardLayers) count += layer.CellPositions.size();
    const size_t r = count % 3;
    // A default result means Unchanged, so a level with a valid count is never rewritten. Zero
    // tiles also pass here.
    if (r == 0) return {};
    // The layer is looked up again for each tile, since the last removal may have brought it down
    // to r. With layers of 5 and 3 tiles the count is 8 and r is 2: the top layer drops to 2 and
    // no longer qualifies, so the second tile comes from the lower one, leaving 4 and 2.
    for (size_t removed = 0; removed < r; ++removed) {
        BoardLayer* from = nullptr;
        // The index is tested before it is lowered, so the unsigned counter stops after layer 0
        // instead of wrapping round.
        for (size_t i = data.BoardLayers.size(); i-- > 0;) {
            if (data.BoardLayers[i].CellPositions.size() > r) {
                from = &data.BoardLayers[i];
                break;
            }
        }
        // This can happen on the second round too: layers of 3 and 2 tiles lose one and then have
        // no layer above 2. The tile already removed came from the local copy, which is not
        // returned, so the file keeps its content.
        if (!from) {
            RepairResult result;
            result.Outcome = RepairResult::Status::Unrepairable;
            result.Message = what + " has " + std::to_string(count) + " tiles and no layer with more than " +
                             std::to_string(r) + " tiles to drop them from; left unchanged";
            return result;
        }
        from->CellPositions.pop_back();
    }
    RepairResult result;
    result.Outcome = RepairResult::Status::Repaired;
    result.Data = std::move(data);
    return result;
}

RepairResult ConvertData::ReCheckEmptyLayer(const std::string& jsonData, int fileLevel) {
    auto read =
        engine::ReadRecord<BoardData>(jsonData, "level " + std::to_string(fileLevel), LevelJsonLimits());
    if (!read) return Unreadable(read.Error());
    BoardData data = std::move(read).Value();
    bool any = false;
    // Going from the top down, an erase shifts only layers that were already looked at, so the
    // next index still points at the right one.
    for (size_t i = data.BoardLayers.size(); i-- > 0;) {
        if (data.BoardLayers[i].CellPositions.empty()) {
            data.BoardLayers.erase(data.BoardLayers.begin() + static_cast<long>(i));
            any = true;
        }
    }
    if (!any) return {};
    RepairResult result;
    result.Outcome = RepairResult::Status::Repaired;
    result.Data = std::move(data);
    return result;
}

ConvertReport ConvertData::ConvertFile(const std::string& oldFolder, int totalOldFile,
                                       const std::string& pathSaveData) {
    ConvertReport report;
    for (int i = 1; i <= totalOldFile; ++i) {
        ConvertOne(fs::path(oldFolder) / (std::to_string(i) + ".json"), i, pathSaveData, report);
    }
    return report;
}

ConvertReport ConvertData::ConvertSelectedFiles(const std::vector<std::string>& oldFiles,
                                                const std::string& pathSaveData) {
    ConvertReport report;
    for (const std::string& name : oldFiles) {
        // The name is used as the path as it stands, so the files may come from different folders.
        // Two entries with the same number write the same target, and the later one replaces the
        // earlier.
        auto level = LevelNumberOf(name);
        if (!level) {
            report.Lines.push_back(name + ": the file name is not a level number, skipped");
            ++report.Failed;
            continue;
        }
        ConvertOne(name, *level, pathSaveData, report);
    }
    return report;
}

ConvertReport ConvertData::CheckLevelErrorCells(const std::string& folder, int first, int last) {
    return RepairFolder(folder, first, last, &ReCheckBoardData);
}

ConvertReport ConvertData::CheckLevelErrorLayer(const std::string& folder, int first, int last) {
    // Independent of the tile-count repair: removing empty layers leaves the count alone, and that
    // repair never empties a layer, so the two can run in either order.
    return RepairFolder(folder, first, last, &ReCheckEmptyLayer);
}

std::string ConvertData::LevelText(const BoardData& data) {
    // One tile a line: small files that still read well in a diff.
    std::string text = "{\"BoardLayers\": [";
    for (size_t i = 0; i < data.BoardLayers.size(); ++i) {
        const BoardLayer& layer = data.BoardLayers[i];
        // The separator goes in front of each item but the first, so no comma is left after the
        // last one, which JSON would not accept. The tiles below follow the same pattern, and an
        // empty layer becomes "[]".
        text += i ? ",\n" : "\n";
        text += " {\"LayerPosition\": " + engine::WriteRecord(layer.LayerPosition) + ", \"CellPositions\": [";
        for (size_t j = 0; j < layer.CellPositions.size(); ++j) {
            text += j ? ",\n  " : "\n  ";
            text += engine::WriteRecord(layer.CellPositions[j]);
        }
        text += "]}";
    }
    return text + "\n]}\n";
}

bool ConvertData::CreateFileData(int level, const std::string& content, const std::string& pathToSave,
                                 std::string* error) {
    const fs::path target = fs::path(pathToSave) / (std::to_string(level) + ".json");
    std::error_code ec;
    // An error here is not checked on its own: if the folder is not there, opening the temporary
    // file fails and is reported below.
    fs::create_directories(pathToSave, ec);
    const fs::path temp = target.string() + ".tmp";
    {
        // The temporary file sits beside the target so that the rename stays within one folder.
        // The enclosing block closes the stream before the rename, which on Windows would fail on
        // an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        // Forces buffered bytes out now, so that a full disk shows in the stream state; the
        // destructor would drop that error without a word.
        out.flush();
        if (!out) {
            if (error) *error = target.string() + ": could not be written";
            fs::remove(temp, ec);
            return false;
        }
    }
    // The target is replaced only once the new text is complete, so a failed write leaves the old
    // level in place. The call also resets ec, which may still hold an error from making the
    // folder.
    fs::rename(temp, target, ec);
    if (ec) {
        // The message is built before the clean-up, because remove overwrites ec.
        if (error) *error = target.string() + ": could not be written (" + ec.message() + ")";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace Brivane::Tessly::MapEditor

// Readers and invariant checks of the level files and the level list.
#include "board/LevelFileData.h"

#include <cmath>

#include "board/GameConstant.h"

namespace Brivane::Tessly {

namespace {

std::string Failure(std::string_view what, const std::string& problem) {
    return std::string(what) + ": " + problem;
}

std::string CheckLayerCounts(const std::vector<size_t>& counts) {
    if (counts.empty()) return "has no layers";
    size_t total = 0;
    for (size_t count : counts) total += count;
    if (total > LevelFileLimits::MAX_TILES) {
        return "has " + std::to_string(total) + " tiles, more than the " +
               std::to_string(LevelFileLimits::MAX_TILES) + " a board holds";
    }
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) return "layer " + std::to_string(i) + " is empty";
    }
    if (total % 3 != 0) return "has " + std::to_string(total) + " tiles, not a multiple of 3";
    return {};
}

}  // namespace

engine::JsonLimits LevelJsonLimits() {
    engine::JsonLimits limits;
    limits.MaxBytes = LevelFileLimits::MAX_BYTES;
    limits.MaxDepth = LevelFileLimits::MAX_DEPTH;
    return limits;
}

std::string CheckBoardData(const BoardData& data) {
    std::vector<size_t> counts;
    counts.reserve(data.BoardLayers.size());
    for (const auto& layer : data.BoardLayers) counts.push_back(layer.CellPositions.size());
    return CheckLayerCounts(counts);
}

std::string CheckFitsBoardArea(const BoardData& data) {
    const float hw = GameConstant::TILE_HALF_WIDTH_DATA, hh = GameConstant::TILE_HALF_HEIGHT_DATA;
    for (size_t i = 0; i < data.BoardLayers.size(); ++i) {
        const auto& layer = data.BoardLayers[i];
        for (size_t j = 0; j < layer.CellPositions.size(); ++j) {
            const auto& c = layer.CellPositions[j];
            float x = (layer.LayerPosition.x + c.x) * GameConstant::TILE_SIZE_X;
            float y = (layer.LayerPosition.y + c.y) * GameConstant::TILE_SIZE_Y;
            if (std::fabs(x) + hw > AuthoredBoardArea::HALF_WIDTH + 0.01f ||
                std::fabs(y) + hh > AuthoredBoardArea::HALF_HEIGHT + 0.01f) {
                return "layer " + std::to_string(i) + " tile " + std::to_string(j) +
                       " lies outside the board area";
            }
        }
    }
    return {};
}

engine::ParseResult<BoardData> ParseBoardData(std::string_view text, std::string_view what) {
    auto read = engine::ReadRecord<BoardData>(text, what, LevelJsonLimits());
    if (!read) return read;
    if (auto problem = CheckBoardData(read.Value()); !problem.empty()) {
        return engine::ParseResult<BoardData>::Failure(Failure(what, problem));
    }
    return read;
}

engine::ParseResult<MapJson> ParseMapJson(std::string_view text, std::string_view what) {
    auto read = engine::ReadRecord<MapJson>(text, what, LevelJsonLimits());
    if (!read) return read;
    const auto& map = read.Value();
    std::vector<size_t> counts;
    for (size_t i = 0; i < map.l.size(); ++i) {
        const auto& layer = map.l[i];
        if (layer.p.size() < 3) {
            return engine::ParseResult<MapJson>::Failure(
                Failure(what, "layer " + std::to_string(i) + " offset 'p' needs 3 numbers"));
        }
        for (size_t j = 0; j < layer.t.size(); ++j) {
            if (layer.t[j].size() < 3) {
                return engine::ParseResult<MapJson>::Failure(Failure(
                    what, "layer " + std::to_string(i) + " tile " + std::to_string(j) + " needs 3 numbers"));
            }
        }
        counts.push_back(layer.t.size());
    }
    if (auto problem = CheckLayerCounts(counts); !problem.empty()) {
        return engine::ParseResult<MapJson>::Failure(Failure(what, problem));
    }
    return read;
}

engine::ParseResult<std::vector<Level>> ParseLevelList(std::string_view text, std::string_view what) {
    nlohmann::json json;
    std::string error;
    if (!engine::ParseJsonText(text, what, json, error, LevelJsonLimits()))
        return engine::ParseResult<std::vector<Level>>::Failure(std::move(error));
    if (json.is_object() && json.contains("ListLevel")) {
        auto record = engine::ConvertRecord<LevelData>(json, what);
        if (!record) return engine::ParseResult<std::vector<Level>>::Failure(record.Error());
        return engine::ParseResult<std::vector<Level>>::Success(std::move(record.Value().ListLevel));
    }
    if (!json.is_array()) {
        return engine::ParseResult<std::vector<Level>>::Failure(
            Failure(what, std::string("expected an array of level rows, but is ") + json.type_name()));
    }
    return engine::ConvertRecord<std::vector<Level>>(json, what);
}

}  // namespace Brivane::Tessly

// Helpers shared by the board tests: an in-memory asset loader and quick board builders.
#pragma once
#include <map>
#include <string>

#include "board/BoardModel.h"
#include "board/LevelFileData.h"
#include "board/MapBuilder.h"
#include "framework/TextLoader.h"

namespace Brivane::Tessly::Testing {

// Assets by resource path, as the engine would resolve them.
inline TextLoader MemoryLoader(std::map<std::string, std::string> files) {
    return [files = std::move(files)](const std::string& path) -> std::optional<std::string> {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
}

// A new-format level file from layers of (x, y) file positions, layer offsets 0.
inline std::string LevelJson(const std::vector<std::vector<std::pair<float, float>>>& layers) {
    BoardData data;
    for (size_t i = 0; i < layers.size(); ++i) {
        BoardLayer& layer = data.BoardLayers.emplace_back();
        layer.LayerPosition = {0, 0, static_cast<float>(i)};
        for (auto [x, y] : layers[i]) layer.CellPositions.emplace_back(x, y, 0);
    }
    return engine::WriteRecord(data);
}

inline MapCellLayers BuildLayers(const std::vector<std::vector<std::pair<float, float>>>& layers) {
    BoardData data;
    for (size_t i = 0; i < layers.size(); ++i) {
        BoardLayer& layer = data.BoardLayers.emplace_back();
        for (auto [x, y] : layers[i]) layer.CellPositions.emplace_back(x, y, 0);
    }
    MapBuilder builder(nullptr);
    return builder.BuildFromBoardData(data);
}

// The IDs of a cell list, in list order.
inline std::vector<int> Ids(const std::vector<MapCell*>& cells) {
    std::vector<int> ids;
    for (const MapCell* c : cells) ids.push_back(c->ID);
    return ids;
}

}  // namespace Brivane::Tessly::Testing

// Level file loading, the overlap test and the linking of the board graph.
#include "board/MapBuilder.h"

#include <cmath>

#include "board/GameConstant.h"
#include "board/LevelCycle.h"

namespace Brivane::Tessly {

namespace {

// The truncated edges of one cell's box, computed once per cell for the linking loops.
struct CellEdges {
    float Left, Right, Bottom, Top;
};

CellEdges EdgesOf(const MapCell& c) {
    const float hw = GameConstant::TILE_HALF_WIDTH_DATA, hh = GameConstant::TILE_HALF_HEIGHT_DATA;
    return {std::trunc(c.WorldPos.x - hw), std::trunc(c.WorldPos.x + hw), std::trunc(c.WorldPos.y - hh),
            std::trunc(c.WorldPos.y + hh)};
}

bool Overlap(const CellEdges& a, const CellEdges& b) {
    return a.Left < b.Right && b.Left < a.Right && b.Bottom < a.Top && a.Bottom < b.Top;
}

// `top` lies on `below`.
void Link(MapCell& top, MapCell& below) {
    top.AddCellBelow(&below);
    below.AddCellTop(&top);
}

}  // namespace

engine::Vec3 MapBuilder::GetPos(const SerializedVector3& v) {
    return {v.x * GameConstant::TILE_SIZE_X, v.y * GameConstant::TILE_SIZE_Y,
            v.z * GameConstant::TILE_SIZE_X};
}

engine::Vec3 MapBuilder::GetPos(const std::vector<int>& v) {
    auto at = [&](size_t i) { return i < v.size() ? static_cast<float>(v[i]) : 0.0f; };
    return GetPos(SerializedVector3(at(0), at(1), at(2)));
}

bool MapBuilder::IsOverlapCell(const MapCell& cellA, const MapCell& cellB) {
    return Overlap(EdgesOf(cellA), EdgesOf(cellB));
}

bool MapBuilder::CheckCellLinked(MapCell& cellA, const MapCellLayer& listCell) {
    bool linked = false;
    const CellEdges a = EdgesOf(cellA);
    for (const auto& b : listCell) {
        if (Overlap(a, EdgesOf(*b))) {
            Link(cellA, *b);
            linked = true;
        }
    }
    return linked;
}

bool MapBuilder::CheckCellLinkedSameLayer(const MapCellLayer& listCell) {
    bool linked = false;
    for (size_t k = listCell.size(); k-- > 1;) {
        const CellEdges a = EdgesOf(*listCell[k]);
        for (size_t m = k; m-- > 0;) {
            if (listCell[k] != listCell[m] && Overlap(a, EdgesOf(*listCell[m]))) {
                Link(*listCell[k], *listCell[m]);
                linked = true;
            }
        }
    }
    return linked;
}

MapCellLayers& MapBuilder::UpdateCell(MapCellLayers& layers) {
    // Each box is truncated once, into one contiguous array per layer, rather than once per pair.
    std::vector<std::vector<CellEdges>> edges(layers.size());
    for (size_t l = 0; l < layers.size(); ++l) {
        edges[l].reserve(layers[l].size());
        for (const auto& cell : layers[l]) edges[l].push_back(EdgesOf(*cell));
    }

    // Every cell covers the overlapping cells of every lower layer, not only the next one.
    for (size_t a = layers.size(); a-- > 1;) {
        for (size_t b = a; b-- > 0;) {
            const std::vector<CellEdges>& lower = edges[b];
            for (size_t i = 0; i < layers[a].size(); ++i) {
                const CellEdges ea = edges[a][i];
                for (size_t j = 0; j < lower.size(); ++j) {
                    if (Overlap(ea, lower[j])) Link(*layers[a][i], *layers[b][j]);
                }
            }
        }
    }
    // Within a layer, a later entry covers any earlier entry it overlaps.
    for (size_t l = 0; l < layers.size(); ++l) {
        const MapCellLayer& layer = layers[l];
        for (size_t k = layer.size(); k-- > 1;) {
            const CellEdges ek = edges[l][k];
            for (size_t m = k; m-- > 0;) {
                if (layer[k] != layer[m] && Overlap(ek, edges[l][m])) Link(*layer[k], *layer[m]);
            }
        }
    }
    return layers;
}

MapCellLayers MapBuilder::BuildFromBoardData(const BoardData& data) {
    MaxItem = 0;
    ListLayerPos.clear();
    MapCellLayers layers;
    layers.reserve(data.BoardLayers.size());
    for (size_t i = 0; i < data.BoardLayers.size(); ++i) {
        const BoardLayer& source = data.BoardLayers[i];
        const engine::Vec3 layerPos = GetPos(source.LayerPosition);
        ListLayerPos.push_back(layerPos);
        MapCellLayer& layer = layers.emplace_back();
        layer.reserve(source.CellPositions.size());
        for (size_t j = 0; j < source.CellPositions.size(); ++j) {
            auto cell = std::make_unique<MapCell>();
            cell->ID = MaxItem + static_cast<int>(j);
            cell->Layer = static_cast<int>(i);
            cell->IndexLayer = static_cast<int>(j);
            cell->Pos = GetPos(source.CellPositions[j]);
            cell->WorldPos = {layerPos.x + cell->Pos.x, layerPos.y + cell->Pos.y};
            layer.push_back(std::move(cell));
        }
        MaxItem += static_cast<int>(source.CellPositions.size());
    }
    UpdateCell(layers);
    return layers;
}

MapCellLayers MapBuilder::BuildFromMapJson(const MapJson& data) {
    // Old integers become the new format's floats unchanged.
    BoardData board;
    for (const MapLayer& layer : data.l) {
        BoardLayer& out = board.BoardLayers.emplace_back();
        auto at = [](const std::vector<int>& v, size_t i) {
            return i < v.size() ? static_cast<float>(v[i]) : 0.0f;
        };
        out.LayerPosition = {at(layer.p, 0), at(layer.p, 1), at(layer.p, 2)};
        for (const auto& t : layer.t) out.CellPositions.emplace_back(at(t, 0), at(t, 1), at(t, 2));
    }
    return BuildFromBoardData(board);
}

std::string MapBuilder::NewLevelPath(int versionData, int levelIndex) {
    return std::string(NEW_LEVEL_FOLDER) + "Version_" + std::to_string(versionData) + "/" +
           std::to_string(levelIndex);
}

std::string MapBuilder::DefaultLevelPath(int levelIndex) {
    return std::string(LEVEL_DATA_DEFAULT) + std::to_string(levelIndex);
}

std::string MapBuilder::OldLevelPath(int mapID) {
    return std::string(LEVEL_FOLDER) + std::to_string(mapID);
}

std::optional<std::pair<std::string, std::string>> MapBuilder::FindNewLevelFile(int levelIndex,
                                                                                int versionData) const {
    for (const std::string& path : {NewLevelPath(versionData, levelIndex), DefaultLevelPath(levelIndex)}) {
        if (auto text = m_loader ? m_loader(path) : std::nullopt)
            return std::make_pair(path, std::move(*text));
    }
    return std::nullopt;
}

engine::ParseResult<MapCellLayers> MapBuilder::BuildFromText(const std::string& text,
                                                             const std::string& path) {
    auto data = ParseBoardData(text, path);
    if (!data) return engine::ParseResult<MapCellLayers>::Failure(data.Error());
    LoadedPath = path;
    return engine::ParseResult<MapCellLayers>::Success(BuildFromBoardData(data.Value()));
}

engine::ParseResult<MapCellLayers> MapBuilder::BuildMapWithNewData(int levelIndex, int versionData) {
    MaxItem = 0;
    ListLayerPos.clear();
    LoadedPath.clear();
    auto found = FindNewLevelFile(levelIndex, versionData);
    const int authored = LevelCycle::AuthoredLevelIndex(levelIndex);
    if (!found && authored != levelIndex) found = FindNewLevelFile(authored, versionData);
    if (!found) {
        return engine::ParseResult<MapCellLayers>::Failure(
            "no level file for level " + std::to_string(levelIndex) + " (tried " +
            NewLevelPath(versionData, levelIndex) + " and " + DefaultLevelPath(levelIndex) + ")");
    }
    return BuildFromText(found->second, found->first);
}

engine::ParseResult<MapCellLayers> MapBuilder::BuildMap(int mapID) {
    MaxItem = 0;
    ListLayerPos.clear();
    LoadedPath.clear();
    const std::string path = OldLevelPath(mapID);
    auto text = m_loader ? m_loader(path) : std::nullopt;
    if (!text) return engine::ParseResult<MapCellLayers>::Failure("no level file " + path);
    auto data = ParseMapJson(*text, path);
    if (!data) return engine::ParseResult<MapCellLayers>::Failure(data.Error());
    LoadedPath = path;
    return engine::ParseResult<MapCellLayers>::Success(BuildFromMapJson(data.Value()));
}

}  // namespace Brivane::Tessly

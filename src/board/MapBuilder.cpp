// Level file loading, the overlap test and the linking of the board graph.
//
// Sections:
//   1. the overlap test on cells' edges, linking a cell to the one below
//   2. CellGrid: one layer's cells in buckets; OverlapsOf
//   3. positions from level data (GetPos), IsOverlapCell, CheckCellLinked, CheckCellLinkedSameLayer
//   4. linking the board graph (UpdateCell)
//   5. building from board data and map JSON (BuildFromBoardData, BuildFromMapJson)
//   6. level files: their paths (NewLevelPath, DefaultLevelPath, OldLevelPath), FindNewLevelFile
//   7. loading a level: BuildFromText, BuildMapWithNewData, BuildMap
#include "board/MapBuilder.h"

#include <algorithm>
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

// One layer's cells in buckets of one tile box by the low corner of their boxes, so the cells
// that may overlap a box are those of the few buckets around it, not the whole layer. It only
// narrows the search: the overlap test itself decides, so the links are those of comparing
// every pair. Unusable (Usable() false) for a few dozen cells (comparing each is as fast),
// when a box is not finite or when the layer spreads over more buckets than a board could
// fill; the caller compares every pair then.
class CellGrid {
  public:
    explicit CellGrid(const std::vector<CellEdges>& cells) {
        if (cells.size() <= kFewCells) {
            m_usable = false;  // comparing each is as fast
            return;
        }
        double minL = cells[0].Left, maxL = minL, minB = cells[0].Bottom, maxB = minB;
        for (const CellEdges& c : cells) {
            if (!std::isfinite(c.Left) || !std::isfinite(c.Right) || !std::isfinite(c.Bottom) ||
                !std::isfinite(c.Top)) {
                m_usable = false;
                return;
            }
            minL = std::min(minL, double(c.Left));
            maxL = std::max(maxL, double(c.Left));
            minB = std::min(minB, double(c.Bottom));
            maxB = std::max(maxB, double(c.Bottom));
            m_maxW = std::max(m_maxW, double(c.Right) - c.Left);
            m_maxH = std::max(m_maxH, double(c.Top) - c.Bottom);
        }
        const double nx = std::floor((maxL - minL) / kSizeX) + 1, ny = std::floor((maxB - minB) / kSizeY) + 1;
        if (nx * ny > kMaxBuckets) {
            m_usable = false;
            return;
        }
        m_x0 = minL;
        m_y0 = minB;
        m_nx = int(nx);
        m_ny = int(ny);
        // Bucket contents in index order, one run per bucket.
        m_start.assign(std::size_t(m_nx) * m_ny + 1, 0);
        std::vector<int> bucket(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            bucket[i] = BucketX(cells[i].Left) + BucketY(cells[i].Bottom) * m_nx;
            ++m_start[std::size_t(bucket[i]) + 1];
        }
        for (std::size_t b = 1; b < m_start.size(); ++b) m_start[b] += m_start[b - 1];
        m_items.resize(cells.size());
        std::vector<int> fill(m_start.begin(), m_start.end() - 1);
        for (std::size_t i = 0; i < cells.size(); ++i) m_items[std::size_t(fill[bucket[i]]++)] = int(i);
    }

    bool Usable() const { return m_usable; }

    // Appends the indices of the cells whose boxes overlap `a`, ascending.
    void Overlapping(const CellEdges& a, const std::vector<CellEdges>& cells, std::vector<int>& out) const {
        if (m_nx == 0) return;
        // A cell overlapping `a` has its low corner within one box below a's high edge; one
        // board unit more absorbs the rounding of the subtraction.
        const int x0 = std::max(0, BucketX(a.Left - m_maxW - 1)), x1 = std::min(m_nx - 1, BucketX(a.Right));
        const int y0 = std::max(0, BucketY(a.Bottom - m_maxH - 1)), y1 = std::min(m_ny - 1, BucketY(a.Top));
        const std::size_t first = out.size();
        for (int y = y0; y <= y1; ++y) {
            const std::size_t row = std::size_t(y) * std::size_t(m_nx);
            for (int i = m_start[row + std::size_t(x0)],
                     end = x1 >= x0 ? m_start[row + std::size_t(x1) + 1] : i;
                 i < end; ++i) {
                const int j = m_items[std::size_t(i)];
                if (Overlap(a, cells[std::size_t(j)])) out.push_back(j);
            }
        }
        std::sort(out.begin() + std::ptrdiff_t(first), out.end());
    }

  private:
    static constexpr double kSizeX = 2 * GameConstant::TILE_HALF_WIDTH_DATA;
    static constexpr double kSizeY = 2 * GameConstant::TILE_HALF_HEIGHT_DATA;
    static constexpr double kMaxBuckets = 1 << 16;
    static constexpr std::size_t kFewCells = 32;

    int BucketX(double left) const { return Clamp(std::floor((left - m_x0) / kSizeX)); }
    int BucketY(double bottom) const { return Clamp(std::floor((bottom - m_y0) / kSizeY)); }
    static int Clamp(double v) { return int(std::clamp(v, -2.0, double(kMaxBuckets) + 2)); }

    bool m_usable = true;
    double m_x0 = 0, m_y0 = 0, m_maxW = 0, m_maxH = 0;
    int m_nx = 0, m_ny = 0;
    std::vector<int> m_start;
    std::vector<int> m_items;
};

// The indices of `lower` whose boxes overlap `a`, ascending: through the grid of a large
// layer, else by comparing each.
void OverlapsOf(const CellEdges& a, const std::vector<CellEdges>& lower, const CellGrid& grid,
                std::vector<int>& out) {
    out.clear();
    if (grid.Usable()) {
        grid.Overlapping(a, lower, out);
        return;
    }
    for (std::size_t j = 0; j < lower.size(); ++j)
        if (Overlap(a, lower[j])) out.push_back(int(j));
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
    std::vector<CellGrid> grids;
    grids.reserve(layers.size());
    for (size_t l = 0; l < layers.size(); ++l) {
        edges[l].reserve(layers[l].size());
        for (const auto& cell : layers[l]) edges[l].push_back(EdgesOf(*cell));
        grids.emplace_back(edges[l]);
    }

    // Every cell covers the overlapping cells of every lower layer, not only the next one. The
    // links are made in the order of comparing every pair: upper layers first, then lower ones,
    // each cell's in file order.
    std::vector<int> hits;
    for (size_t a = layers.size(); a-- > 1;) {
        for (size_t b = a; b-- > 0;) {
            for (size_t i = 0; i < layers[a].size(); ++i) {
                OverlapsOf(edges[a][i], edges[b], grids[b], hits);
                for (int j : hits) Link(*layers[a][i], *layers[b][size_t(j)]);
            }
        }
    }
    // Within a layer, a later entry covers any earlier entry it overlaps, the nearest first.
    for (size_t l = 0; l < layers.size(); ++l) {
        const MapCellLayer& layer = layers[l];
        for (size_t k = layer.size(); k-- > 1;) {
            OverlapsOf(edges[l][k], edges[l], grids[l], hits);
            for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
                if (size_t(*it) < k) Link(*layer[k], *layer[size_t(*it)]);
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

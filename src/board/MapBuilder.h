// Turns a level file into the board graph: one MapCell per tile, grouped by layer, each
// linked to every overlapping cell of every lower layer and to the earlier cells of its own
// layer that it covers. Files are read through a TextLoader by path without extension.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelFileData.h"
#include "board/MapCell.h"
#include "framework/TextLoader.h"
#include "engine/core/Math.h"
#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

class MapBuilder {
  public:
    static constexpr std::string_view NEW_LEVEL_FOLDER = "LevelData/";
    static constexpr std::string_view LEVEL_DATA_DEFAULT = "LevelDataDefault/";
    static constexpr std::string_view LEVEL_FOLDER = "Level/";

    int MaxItem = 0;                         // cells built
    std::vector<engine::Vec3> ListLayerPos;  // scaled layer offsets, layer order
    std::string LoadedPath;                  // the asset the last build read

    explicit MapBuilder(TextLoader loader) : m_loader(std::move(loader)) {}

    // New format: "LevelData/Version_{v}/{index}", else "LevelDataDefault/{index}". When neither
    // exists, the index is replaced by the authored level it cycles to (LevelCycle) and both
    // paths are tried again. Gives the linked graph, or an error naming the file and the fault.
    engine::ParseResult<MapCellLayers> BuildMapWithNewData(int levelIndex, int versionData);
    // Old format: "Level/{mapID}".
    engine::ParseResult<MapCellLayers> BuildMap(int mapID);

    // The same builds from records already read (the editor, the solver and benchmarks).
    // They fill MaxItem and ListLayerPos afresh and return the linked graph.
    MapCellLayers BuildFromBoardData(const BoardData& data);
    MapCellLayers BuildFromMapJson(const MapJson& data);

    // File units to board units: (x * 1.28, y * 1.4, z * 1.28); the list form reads elements 0..2.
    static engine::Vec3 GetPos(const SerializedVector3& v);
    static engine::Vec3 GetPos(const std::vector<int>& v);

    // Links the cells (below) and returns the same graph.
    static MapCellLayers& UpdateCell(MapCellLayers& layers);
    // Links cellA on top of every cell of listCell it overlaps; true when it linked any.
    static bool CheckCellLinked(MapCell& cellA, const MapCellLayer& listCell);
    // Within one layer a later cell covers every earlier cell it overlaps; true when any linked.
    static bool CheckCellLinkedSameLayer(const MapCellLayer& listCell);
    // The 128 x 140 boxes around the world positions intersect; every edge is truncated
    // toward zero before the strict comparisons.
    static bool IsOverlapCell(const MapCell& cellA, const MapCell& cellB);

    static std::string NewLevelPath(int versionData, int levelIndex);  // LevelData/Version_3/12
    static std::string DefaultLevelPath(int levelIndex);               // LevelDataDefault/12
    static std::string OldLevelPath(int mapID);                        // Level/12

  private:
    engine::ParseResult<MapCellLayers> BuildFromText(const std::string& text, const std::string& path);
    std::optional<std::pair<std::string, std::string>> FindNewLevelFile(int levelIndex,
                                                                        int versionData) const;

    TextLoader m_loader;
};

}  // namespace Brivane::Tessly

// The level editor's map: layers identified by z, the tiles placed on them (board units,
// relative to their layer), the selected layer, the half-step grid offset, the level number
// and version folder, and saving and loading level files. Knows nothing of the screen, so the
// editing rules can be driven and checked without a window.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelFileData.h"
#include "engine/core/Math.h"

namespace Brivane::Tessly::MapEditor {

// One layer: its offset in file units as entered (z is kept as written), and its identity.
struct ItemLayerData {
    int Z = 0;                    // the layer's identity; layers are kept in z order
    engine::Vec3 Position;        // file units
    engine::Vec3 OriginPosition;  // the first position given
};

// One placed tile: its centre relative to its layer, board units, and the layer it is on.
struct ItemCellData {
    engine::Vec3 Position;
    int LayerZ = 0;
};

// What a save or a load did; Message says why when it did nothing.
struct EditorResult {
    bool Ok = false;
    std::string Message;
    std::string Path;  // the file written or read
};

class MapEditorModel {
  public:
    static constexpr float STEP_X = 128;
    static constexpr float STEP_Y = 140;
    static constexpr std::string_view FILE_PATH = "LevelData/";
    static constexpr std::string_view FILE_PATH_DEFAULT = "LevelDataDefault/";
    static constexpr std::string_view LEVEL_DATA_DEFAULT = "LevelDataDefault/";
    // Version 0 stands for the default folder.
    static constexpr int DEFAULT_VERSION = 0;

    // The grid position (board units, in the selected layer's space) of the tile under a point
    // of that space: tiles sit on steps of 128 x 140 moved by the cell offset.
    engine::Vec3 GridPosition(engine::Vec2 layerLocal) const;
    // A tile of the selected layer sits at c.
    bool IsContainCell(const engine::Vec3& c) const;
    // Places a tile on the selected layer at c; false when no layer is selected, c is taken
    // or the tile would lie outside the board area (*why says which).
    bool PlaceCell(const engine::Vec3& c, std::string* why = nullptr);
    // Empty when a tile at c of the selected layer lies inside the board area, else why not.
    std::string CheckPlace(const engine::Vec3& c) const;
    // Removes the selected layer's tile at c; false when none is there.
    bool RemoveCell(const engine::Vec3& c);

    // Selects the layer z, creating it at (x, y, z) file units when there is none.
    void OnChangeLayer(int layerZ, int layerX, int layerY);
    // Removes layer z and its tiles; false when there is no such layer.
    bool OnDeleteLayer(int layerZ);
    void OnDelelteAllLayers();
    void ChangeCellOffset(float cellOffsetX, float cellOffsetY);
    void OnChangeLevel(int level) {
        m_level = level;
        ++m_revision;
    }
    void OnChangeVersion(int version) {
        m_version = version < 0 ? 0 : version;
        ++m_revision;
    }
    // Moves every layer by (dx, dy) file units.
    void ShiftMap(float dx, float dy);
    // Moves layer z to (x, y) file units; false when there is no such layer.
    bool MoveLayer(int layerZ, int layerX, int layerY);

    // Undo and redo of placements, removals and layer edits (a load starts afresh).
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !m_undo.empty(); }
    // What is set up before the author starts (the first layer) is not an edit to take back.
    void ForgetHistory() {
        m_undo.clear();
        m_redo.clear();
    }
    bool CanRedo() const { return !m_redo.empty(); }

    static std::string LevelVersion(int version);  // "Version_3"
    // Where the current level is written, relative to the output root.
    std::string RelativeFile() const;

    // The level file the map makes: layers in z order, empty layers left out, tile positions
    // in file units.
    BoardData BuildBoardData() const;
    // Empty when the map can be saved, else why not.
    std::string CheckSave() const;
    // Writes the level file under root, atomically; refuses an invalid map and says why.
    EditorResult SaveMap(const std::filesystem::path& root) const;
    // Reads the current level (versioned file, else the default one) from the first root
    // that has it (the output folder, then the shipped assets). The map is replaced only
    // when the file was read and is valid.
    EditorResult LoadMap(const std::vector<std::filesystem::path>& roots);
    EditorResult LoadMap(const std::filesystem::path& root) { return LoadMap(std::vector{root}); }
    // Replaces the map by a level file's content.
    void SetBoardData(const BoardData& data);

    int Level() const { return m_level; }
    int Version() const { return m_version; }
    int CurrentLayerZ() const { return m_currentLayerZ; }
    bool HasSelectedLayer() const { return SelectedLayerIndex().has_value(); }
    std::optional<size_t> SelectedLayerIndex() const;
    float CellOffsetX() const { return m_cellOffsetX; }
    float CellOffsetY() const { return m_cellOffsetY; }
    bool IsLoadedDefaultData() const { return m_isLoadedDefaultData; }
    const std::vector<ItemLayerData>& Layers() const { return m_itemLayers; }
    const std::vector<ItemCellData>& Cells() const { return m_itemCells; }
    size_t CellCount(int layerZ) const;
    // Grows on every change, so the screen knows when to redraw.
    int Revision() const { return m_revision; }

  private:
    // What undo brings back: the layers, the tiles and the selection.
    struct Snapshot {
        std::vector<ItemLayerData> Layers;
        std::vector<ItemCellData> Cells;
        int X = 0, Y = 0, Z = 0;
        bool HasSelection = false;
    };
    Snapshot Take() const;
    void Restore(const Snapshot& s);
    // Called before each edit that undo can take back.
    void Remember();

    std::vector<Snapshot> m_undo, m_redo;
    int m_level = 1;
    int m_version = 1;
    int m_currentLayerX = 0, m_currentLayerY = 0, m_currentLayerZ = 0;
    float m_cellOffsetX = 0, m_cellOffsetY = 0;
    std::vector<ItemLayerData> m_itemLayers;
    std::vector<ItemCellData> m_itemCells;
    bool m_isLoadedDefaultData = false;
    bool m_hasSelection = false;
    int m_revision = 0;
};

}  // namespace Brivane::Tessly::MapEditor

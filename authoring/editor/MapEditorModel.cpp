// The editor's map: editing rules, the level file it makes, saving and loading.
#include "editor/MapEditorModel.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "board/GameConstant.h"
#include "engine/storage/FileIo.h"
#include "framework/TextLoader.h"
#include "levels/ConvertData.h"

namespace fs = std::filesystem;

namespace Brivane::Tessly::MapEditor {

namespace {
// Board units back to file units; the division by 1.28 or 1.4 leaves float noise
// (99.99999), so positions keep two decimals.
float ToFileUnits(float v, float scale) {
    // Scaling by 100 before rounding keeps two decimals: 64 board units at a tile size of 1.28
    // come to 50, and a noisy 99.99999 becomes 100.
    return std::round(v / scale * 100.0f) / 100.0f;
}

// Positions are floats, so two places are the same when they lie less than 0.00001 units apart.
// The distance stays squared, which saves a root. Tiles that merely overlap, such as two placed
// half a step apart, count as different places.
bool SamePosition(const engine::Vec3& a, const engine::Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}
}  // namespace

engine::Vec3 MapEditorModel::GridPosition(engine::Vec2 layerLocal) const {
    // The pointer measured in tile steps from the corner of the tile at the grid's origin:
    // its whole part is the tile under it.
    const float px = layerLocal.x / STEP_X - m_cellOffsetX + 0.5f;
    // The added 0.5 moves the measuring point from the tile's centre to its edge. With no offset,
    // x = 100 gives 100 / 128 + 0.5 = 1.28, so tile 1, centred at 128. With an offset of 0.5 it
    // gives 0.78, so tile 0, centred at 64.
    const float py = layerLocal.y / STEP_Y - m_cellOffsetY + 0.5f;
    // The floor matters left of and below the origin: x = -100 gives -0.28, which must become tile
    // -1 (centre -128), while a cast to int would give tile 0.
    return {std::floor(px) * STEP_X + m_cellOffsetX * STEP_X,
            std::floor(py) * STEP_Y + m_cellOffsetY * STEP_Y, 0};
}

// The selection is kept as a z and looked up on each call, so inserting or erasing layers cannot
// shift it to another layer. The returned index holds only until the layer list changes.
std::optional<size_t> MapEditorModel::SelectedLayerIndex() const {
    if (!m_hasSelection) return std::nullopt;
    for (size_t i = 0; i < m_itemLayers.size(); ++i)
        if (m_itemLayers[i].Z == m_currentLayerZ) return i;
    return std::nullopt;
}

// Only tiles of the selected layer are compared, so the same x and y may be taken on several
// layers at once.
bool MapEditorModel::IsContainCell(const engine::Vec3& c) const {
    return std::any_of(m_itemCells.begin(), m_itemCells.end(), [&](const ItemCellData& cell) {
        return cell.LayerZ == m_currentLayerZ && SamePosition(cell.Position, c);
    });
}

// Builds a board of one layer holding this one tile and puts it through the same area check and
// unit conversion that saving uses, so placing and saving judge a tile by one rule.
std::string MapEditorModel::CheckPlace(const engine::Vec3& c) const {
    auto i = SelectedLayerIndex();
    if (!i) return "no layer selected";
    BoardData one;
    BoardLayer layer;
    layer.LayerPosition = SerializedVector3(m_itemLayers[*i].Position);
    layer.CellPositions.emplace_back(ToFileUnits(c.x, GameConstant::TILE_SIZE_X),
                                     ToFileUnits(c.y, GameConstant::TILE_SIZE_Y), c.z);
    one.BoardLayers.push_back(layer);
    if (!CheckFitsBoardArea(one).empty()) {
        const auto& p = layer.CellPositions.front();
        // The coordinates shown are relative to the layer, without the layer's own offset, and
        // rounded to whole file units.
        return "not placed: a tile at (" + std::to_string(int(std::lround(p.x))) + ", " +
               std::to_string(int(std::lround(p.y))) + ") on layer " + std::to_string(m_currentLayerZ) +
               " lies outside the board area";
    }
    return {};
}

bool MapEditorModel::PlaceCell(const engine::Vec3& c, std::string* why) {
    if (!HasSelectedLayer() || IsContainCell(c)) {
        if (why)
            *why = HasSelectedLayer() ? "not placed: the place is taken" : "not placed: no layer selected";
        return false;
    }
    if (std::string problem = CheckPlace(c); !problem.empty()) {
        if (why) *why = problem;
        return false;
    }
    // The snapshot must be taken after every refusal and before the change: a refused click then
    // leaves no undo step and keeps the redo list.
    Remember();
    m_itemCells.push_back({c, m_currentLayerZ});
    ++m_revision;
    return true;
}

bool MapEditorModel::RemoveCell(const engine::Vec3& c) {
    if (!HasSelectedLayer()) return false;
    auto it = std::find_if(m_itemCells.begin(), m_itemCells.end(), [&](const ItemCellData& cell) {
        return cell.LayerZ == m_currentLayerZ && SamePosition(cell.Position, c);
    });
    if (it == m_itemCells.end()) return false;
    // Taking the snapshot only copies the tiles, so the iterator found above is still valid for
    // the erase.
    Remember();
    m_itemCells.erase(it);
    ++m_revision;
    return true;
}

void MapEditorModel::OnChangeLayer(int layerZ, int layerX, int layerY) {
    // Selecting an existing layer is not an undo step; only creating one is. The snapshot comes
    // before the selection fields change, so undo also brings back the former selection.
    if (std::none_of(m_itemLayers.begin(), m_itemLayers.end(),
                     [&](const ItemLayerData& l) { return l.Z == layerZ; }))
        Remember();
    m_currentLayerX = layerX;
    m_currentLayerY = layerY;
    m_currentLayerZ = layerZ;
    m_hasSelection = true;
    auto it = std::find_if(m_itemLayers.begin(), m_itemLayers.end(),
                           [&](const ItemLayerData& l) { return l.Z == layerZ; });
    if (it == m_itemLayers.end()) {
        // Kept in z order, so that a layer below on screen is a layer below in the file.
        ItemLayerData layer;
        layer.Z = layerZ;
        layer.Position = {float(layerX), float(layerY), float(layerZ)};
        layer.OriginPosition = layer.Position;
        // The new layer goes before the first one with a larger z: 3 added to 0, 2, 5 lands before
        // 5. When no z is larger, the search ends at end() and the layer is appended.
        auto at = std::find_if(m_itemLayers.begin(), m_itemLayers.end(),
                               [&](const ItemLayerData& l) { return l.Z > layerZ; });
        m_itemLayers.insert(at, layer);
    }
    ++m_revision;
}

bool MapEditorModel::OnDeleteLayer(int layerZ) {
    auto it = std::find_if(m_itemLayers.begin(), m_itemLayers.end(),
                           [&](const ItemLayerData& l) { return l.Z == layerZ; });
    if (it == m_itemLayers.end()) return false;
    Remember();
    // The index is taken before the erase, which invalidates the iterator; it is needed below to
    // find the neighbour.
    const size_t index = size_t(it - m_itemLayers.begin());
    m_itemLayers.erase(it);
    std::erase_if(m_itemCells, [&](const ItemCellData& c) { return c.LayerZ == layerZ; });
    if (m_hasSelection && m_currentLayerZ == layerZ) {
        // The layer below takes the selection, else the new lowest one.
        if (m_itemLayers.empty()) {
            m_hasSelection = false;
        } else {
            // After the erase, index - 1 is the layer that was just below. Deleting 1 from 0, 1, 2
            // selects 0; deleting 0 has nothing below, so slot 0, now holding layer 1, is
            // selected.
            const ItemLayerData& next = m_itemLayers[index > 0 ? index - 1 : 0];
            m_currentLayerZ = next.Z;
            m_currentLayerX = int(next.Position.x);
            m_currentLayerY = int(next.Position.y);
        }
    }
    ++m_revision;
    return true;
}

void MapEditorModel::OnDelelteAllLayers() {
    if (!m_itemLayers.empty() || !m_itemCells.empty()) Remember();
    m_itemLayers.clear();
    m_itemCells.clear();
    m_hasSelection = false;
    ++m_revision;
}

// The offset is counted in steps, so 0.5 moves the grid by 64 across or 70 up. Tiles already
// placed stay where they are, and undo does not cover this setting.
void MapEditorModel::ChangeCellOffset(float cellOffsetX, float cellOffsetY) {
    m_cellOffsetX = cellOffsetX;
    m_cellOffsetY = cellOffsetY;
    ++m_revision;
}

// Tiles are stored relative to their layer, so moving the layer offsets carries them along. The
// board area is not checked here; CheckSave does that for the whole map.
void MapEditorModel::ShiftMap(float dx, float dy) {
    Remember();
    for (ItemLayerData& layer : m_itemLayers) {
        layer.Position.x += dx;
        layer.Position.y += dy;
    }
    if (auto i = SelectedLayerIndex()) {
        m_currentLayerX = int(m_itemLayers[*i].Position.x);
        m_currentLayerY = int(m_itemLayers[*i].Position.y);
    }
    ++m_revision;
}

bool MapEditorModel::MoveLayer(int layerZ, int layerX, int layerY) {
    auto it = std::find_if(m_itemLayers.begin(), m_itemLayers.end(),
                           [&](const ItemLayerData& l) { return l.Z == layerZ; });
    if (it == m_itemLayers.end()) return false;
    // A move to the present position succeeds without a snapshot, which would otherwise add an
    // empty undo step and clear the redo list.
    if (it->Position.x == float(layerX) && it->Position.y == float(layerY)) return true;
    Remember();
    it->Position.x = float(layerX);
    it->Position.y = float(layerY);
    if (m_hasSelection && m_currentLayerZ == layerZ) {
        m_currentLayerX = layerX;
        m_currentLayerY = layerY;
    }
    ++m_revision;
    return true;
}

// A snapshot is a full copy of the layers, tiles and selection. The level number, version and grid
// offset are not in it, so undo leaves them alone.
MapEditorModel::Snapshot MapEditorModel::Take() const {
    return {m_itemLayers, m_itemCells, m_currentLayerX, m_currentLayerY, m_currentLayerZ, m_hasSelection};
}

void MapEditorModel::Restore(const Snapshot& s) {
    m_itemLayers = s.Layers;
    m_itemCells = s.Cells;
    m_currentLayerX = s.X;
    m_currentLayerY = s.Y;
    m_currentLayerZ = s.Z;
    m_hasSelection = s.HasSelection;
    // The revision is not restored but grows here too, so a state brought back still differs in
    // number from the one last drawn.
    ++m_revision;
}

void MapEditorModel::Remember() {
    constexpr size_t LIMIT = 500;
    m_undo.push_back(Take());
    // Beyond 500 steps the oldest snapshot is dropped from the front.
    if (m_undo.size() > LIMIT) m_undo.erase(m_undo.begin());
    // A new edit departs from the states that were undone, so they can no longer be redone.
    m_redo.clear();
}

bool MapEditorModel::Undo() {
    if (m_undo.empty()) return false;
    // The present state is pushed directly, as Remember would clear the redo list. The snapshot is
    // popped only after Restore has copied it, since Restore reads it by reference.
    m_redo.push_back(Take());
    Restore(m_undo.back());
    m_undo.pop_back();
    return true;
}

bool MapEditorModel::Redo() {
    if (m_redo.empty()) return false;
    // No limit is needed here: undo and redo only pass snapshots between the two lists, so their
    // total stays within what Remember allowed.
    m_undo.push_back(Take());
    Restore(m_redo.back());
    m_redo.pop_back();
    return true;
}

std::string MapEditorModel::LevelVersion(int version) {
    return "Version_" + std::to_string(version);
}

// Level 12 gives "LevelData/Version_3/12.json" for version 3 and "LevelDataDefault/12.json" for
// version 0.
std::string MapEditorModel::RelativeFile() const {
    const std::string name = std::to_string(m_level) + ".json";
    if (m_version == DEFAULT_VERSION) return std::string(FILE_PATH_DEFAULT) + name;
    return std::string(FILE_PATH) + LevelVersion(m_version) + "/" + name;
}

size_t MapEditorModel::CellCount(int layerZ) const {
    return size_t(std::count_if(m_itemCells.begin(), m_itemCells.end(),
                                [&](const ItemCellData& c) { return c.LayerZ == layerZ; }));
}

BoardData MapEditorModel::BuildBoardData() const {
    BoardData data;
    for (const ItemLayerData& layer : m_itemLayers) {
        BoardLayer out;
        out.LayerPosition = SerializedVector3(layer.Position);
        for (const ItemCellData& cell : m_itemCells) {
            if (cell.LayerZ != layer.Z) continue;
            out.CellPositions.emplace_back(ToFileUnits(cell.Position.x, GameConstant::TILE_SIZE_X),
                                           ToFileUnits(cell.Position.y, GameConstant::TILE_SIZE_Y),
                                           cell.Position.z);
        }
        // Leaving out a layer closes the gap on the next load, where SetBoardData numbers layers
        // by their place in the file: with z 0, 2, 5 and 2 empty, the others come back as 0 and 1.
        if (!out.CellPositions.empty()) data.BoardLayers.push_back(std::move(out));
    }
    return data;
}

std::string MapEditorModel::CheckSave() const {
    if (m_level < 1) return "level number " + std::to_string(m_level) + " is not a level";
    const BoardData data = BuildBoardData();
    if (data.BoardLayers.empty()) return "the map has no tiles";
    size_t total = 0;
    for (const BoardLayer& l : data.BoardLayers) total += l.CellPositions.size();
    // With 10 tiles the remainder is 1, so the message offers to add 2 or remove 1.
    if (total % 3 != 0) {
        return std::to_string(total) + " tiles is not a multiple of 3 (add " + std::to_string(3 - total % 3) +
               " or remove " + std::to_string(total % 3) + ")";
    }
    if (std::string problem = CheckBoardData(data); !problem.empty()) return problem;
    if (std::string problem = CheckFitsBoardArea(data); !problem.empty()) return problem;
    return {};
}

EditorResult MapEditorModel::SaveMap(const fs::path& root) const {
    EditorResult result;
    const fs::path target = root / RelativeFile();
    // The path is filled in before any check, so a failed save also reports which file it was
    // meant for.
    result.Path = target.string();
    if (std::string problem = CheckSave(); !problem.empty()) {
        result.Message = "not saved: " + problem;
        return result;
    }
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        result.Message =
            "not saved: cannot create " + target.parent_path().string() + " (" + ec.message() + ")";
        return result;
    }
    std::string error;
    // The temporary file lies beside the target, in the folder created above.
    if (!engine::fileio::ReplaceAtomically(target, target.string() + ".tmp",
                                           ConvertData::LevelText(BuildBoardData()), error)) {
        result.Message = "not saved: " + error;
        return result;
    }
    result.Ok = true;
    result.Message = "saved " + result.Path;
    return result;
}

EditorResult MapEditorModel::LoadMap(const std::vector<fs::path>& roots) {
    EditorResult result;
    std::vector<TextLoader> loaders;
    std::string where;
    for (const fs::path& r : roots) {
        loaders.push_back(MakeFolderTextLoader(r.string()));
        where += (where.empty() ? "" : " or ") + r.string();
    }
    // Tries one path under each root in turn; the first root that has it wins.
    auto loader = [&loaders](const std::string& path) -> std::optional<std::string> {
        for (const TextLoader& l : loaders)
            if (auto text = l(path)) return text;
        return std::nullopt;
    };
    const std::string level = std::to_string(m_level);
    const std::string defaultPath = std::string(LEVEL_DATA_DEFAULT) + level;
    std::string path = defaultPath;
    std::optional<std::string> text;
    bool fellBack = true;
    if (m_version != DEFAULT_VERSION) {
        path = "LevelData/" + LevelVersion(m_version) + "/" + level;
        text = loader(path);
        fellBack = false;
    }
    // The default file is tried only after the versioned one was missing under every root, so a
    // versioned file in the last root beats a default one in the first. Version 0 skips the block
    // above and reads its file here.
    if (!text) {
        const std::string tried = path;
        path = defaultPath;
        text = loader(path);
        fellBack = true;
        if (!text) {
            result.Message = "not loaded: no level file " +
                             (tried == defaultPath ? tried : tried + " or " + defaultPath) + " under " +
                             where;
            return result;
        }
    }
    result.Path = path;
    // Parsing comes before anything is replaced, so a broken file leaves the map and its undo
    // history as they were.
    auto parsed = ParseBoardData(*text, path);
    if (!parsed) {
        result.Message = "not loaded: " + parsed.Error();
        return result;
    }
    SetBoardData(parsed.Value());
    m_undo.clear();
    m_redo.clear();
    // Version 0 asks for the default file itself, so reading it does not count as falling back.
    m_isLoadedDefaultData = fellBack && m_version != DEFAULT_VERSION;
    result.Ok = true;
    result.Message = "loaded " + path + (m_isLoadedDefaultData ? " (no versioned file)" : "");
    return result;
}

void MapEditorModel::SetBoardData(const BoardData& data) {
    m_itemLayers.clear();
    m_itemCells.clear();
    m_hasSelection = false;
    for (size_t i = 0; i < data.BoardLayers.size(); ++i) {
        const BoardLayer& in = data.BoardLayers[i];
        ItemLayerData layer;
        layer.Z = int(i);  // the file's order is the layers' order
        layer.Position = {in.LayerPosition.x, in.LayerPosition.y, in.LayerPosition.z};
        layer.OriginPosition = layer.Position;
        m_itemLayers.push_back(layer);
        for (const SerializedVector3& c : in.CellPositions) {
            // The reverse of the conversion in BuildBoardData: file units times the tile size give
            // board units, while z passes through unscaled.
            m_itemCells.push_back(
                {{c.x * GameConstant::TILE_SIZE_X, c.y * GameConstant::TILE_SIZE_Y, c.z}, layer.Z});
        }
    }
    // The last layer, the one with the highest z, becomes the selected one; a file without layers
    // leaves nothing selected.
    if (!m_itemLayers.empty()) {
        const ItemLayerData& last = m_itemLayers.back();
        m_hasSelection = true;
        m_currentLayerZ = last.Z;
        m_currentLayerX = int(last.Position.x);
        m_currentLayerY = int(last.Position.y);
    }
    ++m_revision;
}

}  // namespace Brivane::Tessly::MapEditor

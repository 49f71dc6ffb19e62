// The board side of the boosters on the model: Undo, Pop and its stacks, the shuffle's
// permutation, and the choices of auto-select and the booster tutorials. The screen
// (MapController) animates what these report.
#include <algorithm>
#include <map>
#include <set>

#include "board/BoardModel.h"
#include "engine/core/Random.h"

namespace Brivane::Tessly {

UndoResult BoardModel::UndoMoveTile() {
    UndoResult result;
    if (m_listTileMovedIDs.empty()) return result;
    const int id = m_listTileMovedIDs.front();
    m_listTileMovedIDs.erase(m_listTileMovedIDs.begin());
    if (!Cell(id)) return result;
    RemoveTileOnHolder(id);
    result.HolderSlides = ReorganizeItemHolder();
    m_listTileAvailable.push_back(id);
    // Not pressable until it is back on its cell.
    m_dicTiles[id].CurrentState = TileState::REMOVE;
    result.Undone = true;
    result.CellID = id;
    return result;
}

PopResult BoardModel::PopTile() {
    PopResult result;
    if (m_listItemOnHolder.empty()) return result;
    const std::size_t count = std::min<std::size_t>(GameConstant::MAX_ITEM_POP, m_listItemOnHolder.size());
    const std::vector<int> taken(m_listItemOnHolder.begin(), m_listItemOnHolder.begin() + count);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const int id = taken[i];
        MapCell* cell = Cell(id);
        if (!cell) continue;
        // It no longer lies on the board: the tiles it covered there forget it.
        m_cover.Unlink(id);
        RemoveTileOnHolder(id);
        std::vector<int>& stack = m_dicItemsSamePos[i];
        stack.push_back(id);
        // It lies on its pop stack from now on, not from the landing: a tile being laid on
        // another covers it at once, so that one cannot be taken from under it.
        if (stack.size() > 1) m_cover.Link(id, stack[stack.size() - 2]);
        m_cover.Return(id);
        if (stack.size() > 1) {
            const int below = stack[stack.size() - 2];
            const MapCell* belowCell = Cell(below);
            const BoardTile& under = m_dicTiles[below];
            if (belowCell && belowCell->CurrentState() != MapCellState::REMOVED && !under.IsShadowed &&
                under.CurrentState == TileState::NORMAL && CheckShadowed(below, false)) {
                result.ShadowChanges.push_back({below, true});
            }
        }
        result.Moves.push_back({id, static_cast<int>(i), static_cast<int>(stack.size()) - 1});
    }
    m_listTileMovedIDs.clear();
    result.HolderSlides = ReorganizeItemHolder();
    result.Popped = true;
    return result;
}

std::vector<int> BoardModel::ShuffleTileIDs() {
    std::vector<int> ids;
    ids.reserve(m_listTileAvailable.size());
    for (int id : m_listTileAvailable) ids.push_back(m_dicTiles[id].TileID);
    std::vector<int> result;
    result.reserve(ids.size());
    for (int id : m_listTileAvailable) {
        const int j = engine::Random::Range(0, static_cast<int>(ids.size()));
        m_dicTiles[id].TileID = ids[j];
        result.push_back(ids[j]);
        ids.erase(ids.begin() + j);
    }
    return result;
}

std::pair<int, int> BoardModel::MostAppearanceTileId() const {
    if (m_listItemOnHolder.empty()) return {-1, 0};
    std::vector<int> pictures;
    for (int id : m_listItemOnHolder) pictures.push_back(m_dicTiles[id].TileID);
    std::stable_sort(pictures.begin(), pictures.end());
    std::pair<int, int> best{pictures.front(), 0};
    for (std::size_t i = 0; i < pictures.size();) {
        std::size_t j = i;
        while (j < pictures.size() && pictures[j] == pictures[i]) ++j;
        const int run = static_cast<int>(j - i);
        if (run > best.second) best = {pictures[i], run};
        i = j;
    }
    return best;
}

AutoSelectPlan BoardModel::PlanAutoSelect() const {
    AutoSelectPlan plan;
    if (m_listTileAvailable.empty()) return plan;  // every tile left lies in the pop area
    if (m_listItemOnHolder.empty()) {
        plan = {true, 3, -1};
        return plan;
    }
    const auto [id, count] = MostAppearanceTileId();
    const int wanted = 3 - count;
    const int freeSlots = m_holderSlots - static_cast<int>(m_listItemOnHolder.size());
    if (freeSlots < wanted) return plan;
    plan = {true, wanted, id};
    return plan;
}

std::vector<int> BoardModel::GetIdenticalTiles(int requireQuantity, int requireTileId) const {
    std::vector<int> tiles;
    if (m_listTileAvailable.empty()) return tiles;
    const int index = engine::Random::Range(0, static_cast<int>(m_listTileAvailable.size()));
    if (requireTileId == -1) requireTileId = m_dicTiles[m_listTileAvailable[index]].TileID;
    for (int id : m_listTileAvailable)
        if (m_dicTiles[id].TileID == requireTileId) tiles.push_back(id);
    while (static_cast<int>(tiles.size()) > std::max(0, requireQuantity))
        tiles.erase(tiles.begin() + engine::Random::Range(0, static_cast<int>(tiles.size())));
    return tiles;
}

std::vector<int> BoardModel::SelectRandomTiles(int requireQuantity) const {
    std::vector<int> chosen;
    const int size = static_cast<int>(m_listTileAvailable.size());
    std::set<int> pictures;
    for (int i = 3; i < size; ++i) pictures.insert(m_dicTiles[m_listTileAvailable[i]].TileID);
    if (requireQuantity <= 0 || static_cast<int>(pictures.size()) < requireQuantity) return chosen;
    std::set<int> taken;
    while (static_cast<int>(chosen.size()) < requireQuantity) {
        const int id = m_listTileAvailable[engine::Random::Range(3, size)];
        if (taken.insert(m_dicTiles[id].TileID).second) chosen.push_back(id);
    }
    return chosen;
}

std::vector<int> BoardModel::GetTutorialTiles() const {
    int topLayer = -1;
    for (int id : m_listTileAvailable)
        if (const MapCell* cell = Cell(id)) topLayer = std::max(topLayer, cell->Layer);
    // The free tiles of the top layer grouped by picture, in list order of each picture's
    // first tile. The picture with the most of them wins (the first met among equals), so a
    // lone picture met first never hides a pair or a triple the new player could take.
    std::vector<std::vector<int>> groups;
    std::map<int, std::size_t> groupOf;
    for (int id : m_listTileAvailable) {
        const MapCell* cell = Cell(id);
        if (!cell || cell->Layer != topLayer || !cell->IsNormalCell()) continue;
        auto [it, added] = groupOf.try_emplace(m_dicTiles[id].TileID, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(id);
    }
    std::vector<int> tiles;
    for (const std::vector<int>& group : groups)
        if (group.size() > tiles.size()) tiles = group;
    if (tiles.size() > 3) tiles.resize(3);
    return tiles;
}

}  // namespace Brivane::Tessly

// The rules of play on the board model: covering, pressing, the holder's order, triples,
// win and loss.
#include "board/BoardModel.h"

#include <algorithm>

namespace Brivane::Tessly {

namespace {
bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
bool EraseFirst(std::vector<int>& list, int id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

BoardModel::BoardModel(MapCellLayers layers, const std::vector<int>& tileIDByCell, int holderSlots)
    : m_listCellData(std::move(layers)), m_cover(m_listCellData), m_holderSlots(holderSlots) {
    for (const auto& layer : m_listCellData) m_tilesCount += static_cast<int>(layer.size());
    m_dicMapCell.assign(m_tilesCount, nullptr);
    m_dicTiles.resize(m_tilesCount);
    for (const auto& layer : m_listCellData) {
        for (const auto& cell : layer) {
            if (cell->ID < 0 || cell->ID >= m_tilesCount) continue;
            m_dicMapCell[cell->ID] = cell.get();
            BoardTile& tile = m_dicTiles[cell->ID];
            tile.ID = cell->ID;
            tile.TileID = static_cast<size_t>(cell->ID) < tileIDByCell.size() ? tileIDByCell[cell->ID] : 0;
            // Setup: the tile starts NORMAL on a NORMAL cell until its first covering check.
            tile.CurrentState = TileState::NORMAL;
            SetCellState(*cell, MapCellState::NORMAL);
            m_listTileAvailable.push_back(cell->ID);
        }
    }
    for (int id : m_listTileAvailable) CheckShadowed(id, true);
}

MapCell* BoardModel::Cell(int id) {
    return (id >= 0 && id < m_tilesCount) ? m_dicMapCell[id] : nullptr;
}
const MapCell* BoardModel::Cell(int id) const {
    return (id >= 0 && id < m_tilesCount) ? m_dicMapCell[id] : nullptr;
}
BoardTile* BoardModel::MutableTile(int id) {
    return (id >= 0 && id < m_tilesCount) ? &m_dicTiles[id] : nullptr;
}
const BoardTile* BoardModel::Tile(int id) const {
    return (id >= 0 && id < m_tilesCount) ? &m_dicTiles[id] : nullptr;
}

bool BoardModel::IsShadowedCell(const MapCell& cell) const {
    return cell.CurrentState() != MapCellState::REMOVED && m_cover.Has(cell.ID) &&
           m_cover.Covers(cell.ID) > 0;
}

void BoardModel::SetCellState(MapCell& cell, MapCellState state) {
    // Gone from the board, it covers nothing; back on it (ResetStatus), it covers again.
    if (state == MapCellState::REMOVED && m_cover.Has(cell.ID)) m_cover.Leave(cell.ID);
    if (state == MapCellState::NORMAL && m_cover.Has(cell.ID)) m_cover.Return(cell.ID);
    cell.ChangeState(state);
}

void BoardModel::SetTileID(int id, int tileID) {
    if (BoardTile* tile = MutableTile(id)) tile->TileID = tileID;
}

bool BoardModel::CheckShadowed(int id, bool firstCheck) {
    MapCell* cell = Cell(id);
    // A tile that has left the board (taken by auto-select, in the holder, matched, or on its
    // way back) keeps its state: only a tile lying on the board is covered or free.
    if (!cell || cell->CurrentState() == MapCellState::REMOVED) return false;
    BoardTile& tile = m_dicTiles[id];
    const bool covered = IsShadowedCell(*cell);
    if (!firstCheck && covered == tile.IsShadowed) return false;
    tile.IsShadowed = covered;
    tile.CurrentState = covered ? TileState::SHADOWNED : TileState::NORMAL;
    cell->ChangeState(covered ? MapCellState::PREVIEW : MapCellState::NORMAL);  // on the board still
    return true;
}

std::vector<ShadowChange> BoardModel::CheckTilesBelow(int id) {
    std::vector<ShadowChange> changes;
    const MapCell* cell = Cell(id);
    if (!cell) return changes;
    for (int below : m_cover.Below(id)) {
        if (CheckShadowed(below, false)) changes.push_back({below, m_dicTiles[below].IsShadowed});
    }
    return changes;
}

bool BoardModel::IsFree(int id) const {
    const MapCell* cell = Cell(id);
    return cell && cell->IsNormalCell() && m_dicTiles[id].CurrentState == TileState::NORMAL;
}

bool BoardModel::Press(int id) {
    if (m_isInteractiveTile || !IsFree(id)) return false;
    m_isInteractiveTile = true;
    m_dicTiles[id].CurrentState = TileState::SELECTED;
    return true;
}

void BoardModel::Release(int id) {
    if (const BoardTile* tile = Tile(id); tile && tile->CurrentState == TileState::SELECTED) {
        m_isInteractiveTile = false;
    }
}

void BoardModel::ReleaseEnded(int id) {
    if (BoardTile* tile = MutableTile(id); tile && tile->CurrentState == TileState::SELECTED) {
        tile->CurrentState = TileState::NORMAL;
    }
}

MoveResult BoardModel::Tap(int id) {
    MapCell* cell = Cell(id);
    if (!cell || !cell->IsNormalCell()) return {};
    BoardTile& tile = m_dicTiles[id];
    if (tile.CurrentState != TileState::SELECTED && tile.CurrentState != TileState::NORMAL) return {};
    m_isInteractiveTile = false;
    tile.CurrentState = TileState::MOVING;
    SetCellState(*cell, MapCellState::REMOVED);
    return MoveTile(id, false);
}

void BoardModel::TakeForAutoSelect(int id) {
    MapCell* cell = Cell(id);
    if (!cell) return;
    BoardTile& tile = m_dicTiles[id];
    if (tile.CurrentState == TileState::SELECTED) m_isInteractiveTile = false;
    tile.CurrentState = TileState::MOVING;
    tile.IsShadowed = false;
    SetCellState(*cell, MapCellState::REMOVED);
}

MoveResult BoardModel::MoveTile(int id, bool isAutoSelectTile) {
    (void)isAutoSelectTile;  // the screen side decides the golden-tile event from it
    MoveResult result;
    MapCell* cell = Cell(id);
    if (!cell) return result;
    bool fromPop = false;
    for (const auto& stack : m_dicItemsSamePos) fromPop = fromPop || Contains(stack, id);
    if (!fromPop && !Contains(m_listTileAvailable, id)) return result;  // in the holder or matched

    BoardTile& tile = m_dicTiles[id];
    tile.CurrentState = TileState::MOVING;
    SetCellState(*cell, MapCellState::REMOVED);
    result.Moved = true;
    result.CellID = id;

    // The tiles under it may be free from this moment, not from its landing.
    result.ShadowChanges = CheckTilesBelow(id);

    // Twins stay adjacent: the tile goes right after the last holder tile of its picture.
    int lastTwin = -1;
    for (int i = static_cast<int>(m_listItemOnHolder.size()) - 1; i >= 0; --i) {
        if (m_dicTiles[m_listItemOnHolder[i]].TileID == tile.TileID) {
            lastTwin = i;
            break;
        }
    }
    if (lastTwin >= 0) {
        result.HolderIndex = lastTwin + 1;
        m_listItemOnHolder.insert(m_listItemOnHolder.begin() + result.HolderIndex, id);
        result.HolderSlides = ReorganizeItemHolder();
    } else {
        m_listItemOnHolder.push_back(id);
        result.HolderIndex = static_cast<int>(m_listItemOnHolder.size()) - 1;
        m_dicLastItemHolderIndex[id] = result.HolderIndex;
    }

    result.FromPop = RemoveTilePopList(id);
    EraseFirst(m_listTileAvailable, id);

    // The match is decided at the tap, before the tile lands.
    result.CompletedCellIDs = CheckCompletedTile(tile.TileID);
    if (!result.CompletedCellIDs.empty()) {
        result.CompletedTileID = tile.TileID;
        result.Win = CheckWinGame();
    }
    // Seen after any match has left the holder.
    result.GameOver = CheckGameOver();
    return result;
}

void BoardModel::OnMoveCompleted(int id) {
    if (BoardTile* tile = MutableTile(id); tile && tile->CurrentState == TileState::MOVING) {
        tile->CurrentState = TileState::REMOVE;
    }
}

std::vector<HolderSlide> BoardModel::ReorganizeItemHolder() {
    std::vector<HolderSlide> slides;
    for (int i = 0; i < static_cast<int>(m_listItemOnHolder.size()); ++i) {
        const int id = m_listItemOnHolder[i];
        auto it = m_dicLastItemHolderIndex.find(id);
        if (it == m_dicLastItemHolderIndex.end()) {
            m_dicLastItemHolderIndex.emplace(id, i);  // the tile just placed: it is flying there
        } else if (it->second != i) {
            it->second = i;
            slides.push_back({id, i});
        }
    }
    return slides;
}

std::vector<int> BoardModel::CheckCompletedTile(int tileID) {
    std::vector<int> same;
    for (int id : m_listItemOnHolder) {
        if (m_dicTiles[id].TileID == tileID) same.push_back(id);
    }
    if (same.size() < 3) return {};
    same.resize(3);
    for (int id : same) CompletedTile(id);
    return same;
}

void BoardModel::CompletedTile(int id) {
    MapCell* cell = Cell(id);
    if (!cell) return;
    SetCellState(*cell, MapCellState::REMOVED);
    m_dicTiles[id].CurrentState = TileState::REMOVE;
    RemoveTileOnHolder(id);
    ++m_tileCompletedCount;
    EraseFirst(m_listTileAvailable, id);
}

void BoardModel::RemoveTileOnHolder(int id) {
    EraseFirst(m_listItemOnHolder, id);
    m_dicLastItemHolderIndex.erase(id);
    EraseFirst(m_listTileMovedIDs, id);
}

bool BoardModel::RemoveTilePopList(int id) {
    for (auto& stack : m_dicItemsSamePos) {
        if (EraseFirst(stack, id)) {
            m_cover.Unlink(id);  // it lies on nothing now, and nothing lies on it
            return true;
        }
    }
    m_listTileMovedIDs.insert(m_listTileMovedIDs.begin(), id);
    return false;
}

void BoardModel::ResetStatus(int id) {
    if (MapCell* cell = Cell(id)) {
        SetCellState(*cell, MapCellState::NORMAL);
        m_dicTiles[id].CurrentState = TileState::NORMAL;
    }
}

}  // namespace Brivane::Tessly

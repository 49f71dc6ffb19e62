// The board of one level as plain data: the cell graph, one tile record per cell, the tiles
// still on the board, the holder row, the Undo record and the pop stacks. Every rule of play
// that is easy to get subtly wrong lives here (the free rule, the holder's order, triples,
// win and loss); the screen objects call it and animate what it reports. No timers here.
#pragma once
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "board/BoardTypes.h"
#include "board/CoverGraph.h"
#include "board/GameConstant.h"
#include "board/MapCell.h"

namespace Brivane::Tessly {

// The model half of one tile: its picture and its state. ID is its cell's ID.
struct BoardTile {
    int ID = 0;
    int TileID = 0;
    TileState CurrentState = TileState::NORMAL;
    bool IsShadowed = false;  // the covered state last computed (the shadow the screen shows)
};

// A tile whose covered state changed; the screen fades its shadow.
struct ShadowChange {
    int CellID = 0;
    bool IsShadowed = false;
    bool operator==(const ShadowChange&) const = default;
};

// A holder tile that must slide to another slot.
struct HolderSlide {
    int CellID = 0;
    int ToIndex = 0;
    bool operator==(const HolderSlide&) const = default;
};

// Everything one move into the holder did, in the order it happened.
struct MoveResult {
    bool Moved = false;  // false: refused, nothing changed
    int CellID = -1;
    int HolderIndex = -1;                     // slot the tile flies to
    bool FromPop = false;                     // it came from the pop area (not recorded for Undo)
    std::vector<ShadowChange> ShadowChanges;  // tiles under it, re-evaluated at the tap
    std::vector<HolderSlide> HolderSlides;    // tiles that slide at once to make room
    int CompletedTileID = -1;                 // picture of the triple removed, or -1
    std::vector<int> CompletedCellIDs;        // the triple's cells, holder order (empty: no match)
    bool Win = false;                         // every tile matched: decided now, before the tile lands
    bool GameOver = false;                    // the holder is full after the move
};

// What Undo did: the tile that goes back to its cell and the holder tiles that slide left.
struct UndoResult {
    bool Undone = false;  // false: nothing recorded, nothing changed
    int CellID = -1;
    std::vector<HolderSlide> HolderSlides;
};

// One tile Pop moved: its pop slot and its place in that slot's stack (0: the bottom).
struct PopMove {
    int CellID = 0;
    int Slot = 0;
    int StackIndex = 0;
    bool operator==(const PopMove&) const = default;
};

struct PopResult {
    bool Popped = false;  // false: the holder was empty, nothing changed
    std::vector<PopMove> Moves;
    std::vector<HolderSlide> HolderSlides;
    std::vector<ShadowChange> ShadowChanges;  // pop tiles covered at once by a tile laid on them
};

// What auto-select will take: how many board tiles of which picture (-1: any one picture).
struct AutoSelectPlan {
    bool Allowed = false;
    int RequireQuantity = 0;
    int RequireTileId = -1;
};

class BoardModel {
  public:
    BoardModel() = default;
    // Takes the linked graph and the picture of each cell by cell ID, then sets every
    // tile's covered state without animation (in the order of the tiles on the board).
    BoardModel(MapCellLayers layers, const std::vector<int>& tileIDByCell,
               int holderSlots = GameConstant::START_ITEM_HOLDER);
    BoardModel(BoardModel&&) = default;
    BoardModel& operator=(BoardModel&&) = default;

    // --- the graph and the tiles ---
    const MapCellLayers& Layers() const { return m_listCellData; }
    int LayersCount() const { return static_cast<int>(m_listCellData.size()); }
    int TilesCount() const { return m_tilesCount; }
    MapCell* Cell(int id);  // nullptr when no such cell
    const MapCell* Cell(int id) const;
    // Read only: a tile's state changes through the operations below.
    const BoardTile* Tile(int id) const;  // nullptr when no such tile

    // --- the free rule ---
    // Which tiles lie on which and how many still do, pop stacks included. A tile counts as a
    // cover from the moment it lies on the board or is laid on a pop stack until it leaves.
    const CoverGraph& Cover() const { return m_cover; }
    // Covered: the cell is on the board and some tile on top of it is still there.
    bool IsShadowedCell(const MapCell& cell) const;
    // Recomputes one tile's covered state; sets tile and cell state. On the first check it
    // always applies; later only when the state changed. True when it applied.
    bool CheckShadowed(int id, bool firstCheck);
    // Re-evaluates the tiles under this one; returns those whose covered state changed.
    std::vector<ShadowChange> CheckTilesBelow(int id);
    // The tile can be pressed: it is on the board, free and not already pressed.
    bool IsFree(int id) const;

    // --- touching a tile ---
    // Press: a free tile becomes SELECTED unless another tile is pressed. True when it did.
    bool Press(int id);
    // Release: clears the pressed flag; the tile stays SELECTED until ReleaseEnded.
    void Release(int id);
    // End of the scale-back after a release: a still SELECTED tile becomes NORMAL again.
    void ReleaseEnded(int id);
    bool IsInteractiveTile() const { return m_isInteractiveTile; }
    // Click: a SELECTED (or free) tile leaves the board and goes to the holder.
    MoveResult Tap(int id);
    // Auto-select has taken this tile, covered or not: it leaves the board now (MOVING, its
    // cell REMOVED, no longer covered) and reaches the holder later through MoveTile.
    void TakeForAutoSelect(int id);

    // --- holder and matching ---
    // Moves a tile whose cell has just been REMOVED into the holder (after its last twin),
    // records it for Undo unless it came from the pop area, removes a completed triple and
    // decides win and loss. Refused for a tile already in the holder or matched.
    MoveResult MoveTile(int id, bool isAutoSelectTile);
    // The tile's flight into the holder ended.
    void OnMoveCompleted(int id);
    // Records each holder tile's slot; returns the tiles whose slot changed.
    std::vector<HolderSlide> ReorganizeItemHolder();
    // Removes the first three holder tiles of this picture when there are three; returns their cells.
    std::vector<int> CheckCompletedTile(int tileID);
    void CompletedTile(int id);
    void RemoveTileOnHolder(int id);
    bool CheckWinGame() const { return m_tileCompletedCount >= m_tilesCount; }
    bool CheckGameOver() const { return static_cast<int>(m_listItemOnHolder.size()) >= m_holderSlots; }

    const std::vector<int>& ListItemOnHolder() const { return m_listItemOnHolder; }  // cell IDs, slot order
    int HolderSlotCount() const { return m_holderSlots; }
    void AddExtraSlotHolder() { ++m_holderSlots; }
    int TileCompletedCount() const { return m_tileCompletedCount; }

    // --- what boosters work on (read only: the operations here change them) ---
    // Tiles on the board (not in holder, pop area or matched), creation order; Undo appends.
    const std::vector<int>& ListTileAvailable() const { return m_listTileAvailable; }
    // Undo record: cell IDs, newest first.
    const std::vector<int>& ListTileMovedIDs() const { return m_listTileMovedIDs; }
    // The three pop slots, each a stack of cell IDs, bottom first.
    using PopStacks = std::array<std::vector<int>, GameConstant::MAX_ITEM_POP>;
    const PopStacks& ItemsSamePos() const { return m_dicItemsSamePos; }
    // A tile leaving the pop area leaves its stack (true); any other is pushed on the Undo record.
    bool RemoveTilePopList(int id);
    // Tile and cell back to NORMAL (a tile that regained a place on the board or pop area);
    // it covers the tiles under it again.
    void ResetStatus(int id);
    // The picture a tile shows from now on (the screen's set-up of a dealt tile).
    void SetTileID(int id, int tileID);

    // --- boosters (BoardBoosters.cpp) ---
    // Takes the newest recorded tile out of the holder and back onto the board list; the
    // tile stays REMOVE until its move back ends (then ResetStatus and CheckTilesBelow).
    UndoResult UndoMoveTile();
    // Moves the first three holder tiles (or all) onto the pop stacks, linking a tile laid on
    // another so it covers it; clears the Undo record. The tiles stay as they are until their
    // move ends (then ResetStatus and CheckTilesBelow).
    PopResult PopTile();
    // Permutes the pictures of the board tiles among them (holder and pop tiles keep theirs);
    // returns the new picture of each board tile, in board-list order.
    std::vector<int> ShuffleTileIDs();
    // The holder's most frequent picture and its count; among equal counts the smallest
    // picture id. (-1, 0) for an empty holder.
    std::pair<int, int> MostAppearanceTileId() const;
    // Decides what auto-select takes, or refuses: the holder lacks the free slots, or the
    // board has no tile left to take from.
    AutoSelectPlan PlanAutoSelect() const;
    // Up to requireQuantity board tiles with the picture (-1: that of a random board tile),
    // covered or free, list order; fewer when copies lie in the pop area.
    std::vector<int> GetIdenticalTiles(int requireQuantity, int requireTileId) const;
    // requireQuantity board tiles with pairwise different pictures, from list index 3 on;
    // empty when the board cannot give that many different pictures there.
    std::vector<int> SelectRandomTiles(int requireQuantity) const;
    // Up to three uncovered tiles of one picture on the highest layer that holds a board tile:
    // the picture with the most of them there (the first met among equals).
    std::vector<int> GetTutorialTiles() const;

  private:
    BoardTile* MutableTile(int id);
    void SetCellState(MapCell& cell, MapCellState state);

    MapCellLayers m_listCellData;
    CoverGraph m_cover;
    std::vector<MapCell*> m_dicMapCell;  // by cell ID
    std::vector<BoardTile> m_dicTiles;   // by cell ID
    std::vector<int> m_listTileAvailable;
    std::vector<int> m_listItemOnHolder;
    std::map<int, int> m_dicLastItemHolderIndex;
    std::vector<int> m_listTileMovedIDs;
    PopStacks m_dicItemsSamePos;
    int m_tilesCount = 0;
    int m_tileCompletedCount = 0;
    int m_holderSlots = GameConstant::START_ITEM_HOLDER;
    bool m_isInteractiveTile = false;
};

}  // namespace Brivane::Tessly

// One tile position of a built board: where it lies, which cells lie on it and under it,
// and whether its tile is free, covered or gone (the board model's to say).
#pragma once
#include <memory>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/core/Math.h"

namespace Brivane::Tessly {

class BoardModel;

class MapCell {
  public:
    int ID = 0;             // board-wide number, 0..n-1 in file order
    int ItemID = 0;         // kept at 0
    int Layer = 0;          // index of the layer in the file
    int IndexLayer = 0;     // index within the layer
    engine::Vec3 Pos;       // position within its layer, board units
    engine::Vec2 WorldPos;  // layer offset plus Pos, board units; used for overlaps
    // The overlaps found when the board was built; they never change in play (what covers
    // what during play, pop stacks included, is the board model's CoverGraph).
    std::vector<MapCell*> ListCellTop;    // cells lying on this one
    std::vector<MapCell*> ListCellBelow;  // cells lying under this one

    void AddCellBelow(MapCell* cell) { ListCellBelow.push_back(cell); }
    void AddCellTop(MapCell* cell) { ListCellTop.push_back(cell); }

    // Free, covered or gone: read by anyone, written by the board model alone.
    MapCellState CurrentState() const { return m_state; }
    bool IsNormalCell() const { return m_state == MapCellState::NORMAL; }

  private:
    friend class BoardModel;
    void ChangeState(MapCellState state) { m_state = state; }

    MapCellState m_state = MapCellState::NORMAL;
};

// The built graph: layers bottom first, each in file order. Cells own no links; they point
// at each other, so the graph is kept whole (moving the outer vectors keeps every pointer).
using MapCellLayer = std::vector<std::unique_ptr<MapCell>>;
using MapCellLayers = std::vector<MapCellLayer>;

}  // namespace Brivane::Tessly

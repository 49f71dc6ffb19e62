// Small shared vocabulary of the board: the states of a cell and of a tile.
#pragma once

namespace Brivane::Tessly {

// Where a cell's tile is: on the board and free, on the board under another tile, or gone.
enum class MapCellState { NORMAL = 0, PREVIEW = 1, REMOVED = 2 };

// What a tile is doing: covered, free, pressed, flying to the holder, or in the holder/matched.
enum class TileState { NONE = 0, SHADOWNED = 1, NORMAL = 2, SELECTED = 3, MOVING = 4, REMOVE = 5 };

}  // namespace Brivane::Tessly

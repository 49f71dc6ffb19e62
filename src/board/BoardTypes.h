// Small shared vocabulary of the board: the states of a cell and of a tile.
#pragma once

namespace Brivane::Tessly {

// Where a cell's tile is: on the board and free, on the board under another tile, or gone.
enum class MapCellState { NORMAL = 0, PREVIEW = 1, REMOVED = 2 };

// What a tile is doing: covered, free, pressed, flying to the holder, or in the holder/matched.
enum class TileState { NONE = 0, SHADOWNED = 1, NORMAL = 2, SELECTED = 3, MOVING = 4, REMOVE = 5 };

// The state's name as the driver and the board's self-check print it.
inline const char* TileStateName(TileState s) {
    switch (s) {
        case TileState::NONE:
            return "NONE";
        case TileState::SHADOWNED:
            return "SHADOWNED";
        case TileState::NORMAL:
            return "NORMAL";
        case TileState::SELECTED:
            return "SELECTED";
        case TileState::MOVING:
            return "MOVING";
        case TileState::REMOVE:
            return "REMOVE";
    }
    return "NONE";
}

}  // namespace Brivane::Tessly

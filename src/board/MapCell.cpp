// Link edits of a cell.
#include "board/MapCell.h"

#include <algorithm>

namespace Brivane::Tessly {

void MapCell::RemoveCellTop(const MapCell* cell) {
    auto it = std::find(ListCellTop.begin(), ListCellTop.end(), cell);
    if (it != ListCellTop.end()) ListCellTop.erase(it);
}

}  // namespace Brivane::Tessly

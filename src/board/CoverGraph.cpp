// Building the cover graph from the linked cells, and the links of the pop stacks.
#include "board/CoverGraph.h"

#include <algorithm>

namespace Brivane::Tessly {

// Keeps, per cell ID, the tiles above, the tiles below and a count of the covers still there. The
// constructor copies the cells' links with every tile present; Link and Unlink then edit both
// sides and the count together, because Leave and Return walk only the below lists and trust the
// counts.
CoverGraph::CoverGraph(const MapCellLayers& layers) {
    int count = 0;
    for (const auto& layer : layers) count += static_cast<int>(layer.size());
    m_above.assign(count, {});
    m_below.assign(count, {});
    m_covers.assign(count, 0);
    m_there.assign(count, 1);
    for (const auto& layer : layers) {
        for (const auto& cell : layer) {
            // IDs index the arrays, so only 0 to count - 1 is accepted; other cells are skipped.
            if (!Has(cell->ID)) continue;
            for (const MapCell* top : cell->ListCellTop)
                if (Has(top->ID)) m_above[cell->ID].push_back(top->ID);
            for (const MapCell* below : cell->ListCellBelow)
                if (Has(below->ID)) m_below[cell->ID].push_back(below->ID);
            m_covers[cell->ID] = static_cast<int>(m_above[cell->ID].size());
        }
    }
}

void CoverGraph::Link(int top, int below) {
    if (!Has(top) || !Has(below)) return;
    m_below[top].push_back(below);
    m_above[below].push_back(top);
    // A top tile that is gone is linked but not counted; Return adds its cover later.
    if (m_there[top]) ++m_covers[below];
}

void CoverGraph::Unlink(int id) {
    if (!Has(id)) return;
    for (int b : m_below[id]) {
        auto& above = m_above[b];
        if (auto it = std::find(above.begin(), above.end(), id); it != above.end()) {
            above.erase(it);
            // For a tile that is gone, Leave already took this cover off.
            if (m_there[id]) --m_covers[b];
        }
    }
    for (int t : m_above[id]) {
        auto& below = m_below[t];
        if (auto it = std::find(below.begin(), below.end(), id); it != below.end()) below.erase(it);
    }
    m_below[id].clear();
    m_above[id].clear();
    m_covers[id] = 0;
}

}  // namespace Brivane::Tessly

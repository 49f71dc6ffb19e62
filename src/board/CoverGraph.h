// The free rule of the board, in one place: which tiles lie on which, and how many of the
// tiles lying on each one are still there. A tile is free when it is there and nothing that
// is there lies on it. The game's model, the level tool's solver and validator all count
// covers with this graph, so a tile free for one of them is free for all.
#pragma once
#include <vector>

#include "board/MapCell.h"

namespace Brivane::Tessly {

class CoverGraph {
  public:
    CoverGraph() = default;
    // The links MapBuilder made between the cells (by cell ID), every tile there.
    explicit CoverGraph(const MapCellLayers& layers);

    int Count() const { return static_cast<int>(m_covers.size()); }
    bool Has(int id) const { return id >= 0 && id < Count(); }

    // Tiles lying on this one / tiles this one lies on, in the order they were linked.
    const std::vector<int>& Above(int id) const { return m_above[id]; }
    const std::vector<int>& Below(int id) const { return m_below[id]; }
    // Tiles lying on this one that are still there.
    int Covers(int id) const { return m_covers[id]; }
    bool IsThere(int id) const { return m_there[id] != 0; }
    bool IsCovered(int id) const { return m_there[id] != 0 && m_covers[id] > 0; }
    bool IsFree(int id) const { return m_there[id] != 0 && m_covers[id] == 0; }

    // The tile leaves: each tile under it loses a cover; onFreed(below) for each one that
    // has none left, in link order. Nothing for a tile already gone.
    template <class F>
    void Leave(int id, F&& onFreed) {
        if (!m_there[id]) return;
        m_there[id] = 0;
        for (int b : m_below[id])
            if (--m_covers[b] == 0) onFreed(b);
    }
    void Leave(int id) {
        Leave(id, [](int) {});
    }
    // The tile is back: each tile under it gains a cover; onCovered(below) for each one that
    // had none, in link order. Nothing for a tile already there.
    template <class F>
    void Return(int id, F&& onCovered) {
        if (m_there[id]) return;
        m_there[id] = 1;
        for (int b : m_below[id])
            if (m_covers[b]++ == 0) onCovered(b);
    }
    void Return(int id) {
        Return(id, [](int) {});
    }

    // `top` lies on `below` from now on (a tile laid on a pop stack).
    void Link(int top, int below);
    // The tile lies on nothing and nothing lies on it any more (it left the pop area, or the
    // board for good); the tiles it covered lose it as a cover.
    void Unlink(int id);

  private:
    std::vector<std::vector<int>> m_above;
    std::vector<std::vector<int>> m_below;
    std::vector<int> m_covers;
    std::vector<char> m_there;
};

}  // namespace Brivane::Tessly

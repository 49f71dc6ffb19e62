// The auto-select display's slots.
#include "board/BoardAutoSelectedTiles.h"

#include <algorithm>
#include <string>

#include "engine/scene/Node.h"

namespace Brivane::Tessly {

void BoardAutoSelectedTiles::Awake() {
    FindParts();
}

void BoardAutoSelectedTiles::FindParts() {
    for (int i = 0; i < MAX_TILES; ++i) {
        engine::Node* slot = GetNode().Find("Slot_" + std::to_string(i));
        if (!slot) {
            slot = &GetNode().CreateChild("Slot_" + std::to_string(i));
            slot->size = {128, 140};
        }
        m_transSelectedItems[i] = slot;
    }
}

void BoardAutoSelectedTiles::Setup(int selectedTileCount) {
    if (!m_transSelectedItems[0]) FindParts();
    m_tileCount = std::clamp(selectedTileCount, 0, MAX_TILES);
    static constexpr float kX[MAX_TILES + 1][MAX_TILES] = {
        {0, 0, 0}, {0, 0, 0}, {-139, 139, 0}, {-278, 0, 278}};
    for (int i = 0; i < MAX_TILES; ++i) {
        engine::Node* slot = m_transSelectedItems[i];
        slot->SetActive(i < m_tileCount);
        if (i < m_tileCount) slot->position = {kX[m_tileCount][i], 0};
    }
}

engine::Node* BoardAutoSelectedTiles::GetSelectedTransform(int index) const {
    if (index < 0 || index >= m_tileCount) return nullptr;
    return m_transSelectedItems[index];
}

}  // namespace Brivane::Tessly

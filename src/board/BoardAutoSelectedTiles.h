// The auto-select display: three slot rectangles above the holder where the chosen tiles
// gather before they go to the holder. Setup shows as many slots as tiles, centred.
#pragma once
#include <array>

#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane::Tessly {

class BoardAutoSelectedTiles : public engine::Behaviour {
  public:
    static constexpr const char* PREFAB = "Prefabs/MainGame_AutoSelected";
    static constexpr int MAX_TILES = 3;

    void Awake() override;
    // Shows slots 0..n-1 (the others hidden) at x 0 | -139, 139 | -278, 0, 278.
    void Setup(int selectedTileCount);
    // The slot of the index, or nullptr outside 0..n-1.
    engine::Node* GetSelectedTransform(int index) const;
    int TileCount() const { return m_tileCount; }

  private:
    void FindParts();
    std::array<engine::Node*, MAX_TILES> m_transSelectedItems{};
    int m_tileCount = 0;
};

}  // namespace Brivane::Tessly

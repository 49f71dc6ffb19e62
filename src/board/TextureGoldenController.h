// The golden overlay pictures of the tiles: four stages a tile id (entry k is shown while the
// tile has 3 - k stages left, entry 0 full gold). Ids without a list of their own share the
// default list, "Textures/Golden/gold_0" to "gold_3".
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace Brivane::Tessly {

struct GoldenSprites {
    std::array<std::string, 4> m_listsSprite;
};

class TextureGoldenController : public engine::Behaviour {
  public:
    static constexpr const char* DEFAULT_PREFIX = "Textures/Golden/gold_";

    TextureGoldenController();
    // Lists by tile id (set by the layout or a theme); ids past the end use the default list.
    void SetSprites(std::vector<GoldenSprites> sprites);
    const GoldenSprites& LoadSprite(int index) const;
    const GoldenSprites& GetDefaultSprite() const { return m_defaultSprites; }
    int Count() const { return m_countListSprite; }

  private:
    std::vector<GoldenSprites> m_listsSprites;
    GoldenSprites m_defaultSprites;
    int m_countListSprite = 0;
};

}  // namespace Brivane::Tessly

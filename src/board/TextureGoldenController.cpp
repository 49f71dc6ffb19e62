// The golden overlay picture lists.
#include "board/TextureGoldenController.h"

namespace Brivane::Tessly {

TextureGoldenController::TextureGoldenController() {
    for (std::size_t k = 0; k < m_defaultSprites.m_listsSprite.size(); ++k)
        m_defaultSprites.m_listsSprite[k] = DEFAULT_PREFIX + std::to_string(k);
}

// The count is updated together with the lists, because LoadSprite checks an index against the
// count and not against the vector.
void TextureGoldenController::SetSprites(std::vector<GoldenSprites> sprites) {
    m_listsSprites = std::move(sprites);
    m_countListSprite = static_cast<int>(m_listsSprites.size());
}

const GoldenSprites& TextureGoldenController::LoadSprite(int index) const {
    // A reference into the lists does not outlast the next SetSprites.
    if (index >= 0 && index < m_countListSprite) return m_listsSprites[index];
    return m_defaultSprites;
}

}  // namespace Brivane::Tessly

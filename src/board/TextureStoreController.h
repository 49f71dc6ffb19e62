// The picture store of the tile faces: tile id k shows "Textures/Tiles/tile_k". How many
// pictures exist is read once from the store's index ("Textures/Tiles/store"); ids outside
// it show the default picture. The chest and collection screens read the same store.
#pragma once
#include <functional>
#include <string>

#include "engine/resource/Resources.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Resources;
}

namespace Brivane::Tessly {

class TextureStoreController : public engine::Behaviour {
  public:
    static constexpr const char* STORE_INDEX = "Textures/Tiles/store";
    static constexpr const char* PICTURE_PREFIX = "Textures/Tiles/tile_";
    static constexpr const char* DEFAULT_PICTURE = "Textures/UI/star";

    void Awake() override;
    // Reads the store's index; a missing or damaged index leaves an empty store (logged).
    void Load(const engine::Resources& resources);
    // Sets the store's size directly (tests, tools).
    void SetCount(int count) { m_countListSprite = count; }

    // The picture of tile id `index`, or the default one when the store has no such entry.
    std::string LoadSprite(int index) const;
    // The same, handed to `callback` at once with true.
    void LoadSprite(int index, const std::function<void(const std::string&, bool)>& callback) const;
    std::string GetDefaultSprite() const { return m_defaultSprite; }
    int Count() const { return m_countListSprite; }

  private:
    std::string m_defaultSprite = DEFAULT_PICTURE;
    int m_countListSprite = 0;
    bool m_loaded = false;
};

}  // namespace Brivane::Tessly

// The heart of the home's main tab: the player's current decorate map, drawn with each
// item at the level bought (an item not bought yet shows its empty spot). The map is
// the decorate scene's own prefab and items, read the way the decorate tab reads them;
// what only the decorate tab uses (price buttons, upgrade bursts) is hidden here, and a
// tap anywhere on the picture reaches the card's own button.
#pragma once
#include <optional>

#include "engine/scene/Behaviour.h"
#include "home/DecorateDatabase.h"

namespace engine {
class Node;
}
namespace Brivane {
class SoundManager;
}

namespace Brivane::Tessly {

class DecorateHomeController;
class ProfileManager;

class HomeDecorateView : public engine::Behaviour {
  public:
    HomeDecorateView(ProfileManager& profile, SoundManager& sound) : m_profile(profile), m_sound(sound) {}

    // Each time the tab comes back the items are shown again at the player's levels, so
    // what was bought on the decorate tab shows at once.
    void OnEnable() override;
    void Refresh();

    const DecorateMapData* MapData() const { return m_mapData ? &*m_mapData : nullptr; }
    DecorateHomeController* Map() const { return m_map; }

  private:
    void Build(int mapNumber);

    ProfileManager& m_profile;
    SoundManager& m_sound;
    std::optional<DecorateMapData> m_mapData;
    engine::Node* m_mapObject = nullptr;
    DecorateHomeController* m_map = nullptr;
};

}  // namespace Brivane::Tessly

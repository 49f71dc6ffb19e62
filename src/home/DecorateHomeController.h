// Sits on a decorate map's scene object: finds the map's items, places its base
// ("Island") at the origin, shows each item at the player's level and upgrades items.
#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "home/DecorateDatabase.h"

namespace Brivane::Tessly {

class DecorateHomeItem;
class ProfileManager;

class DecorateHomeController : public engine::Behaviour {
  public:
    explicit DecorateHomeController(ProfileManager& profile) : m_profile(profile) {}
    void Awake() override;
    // Finds the items and the base (also before the map's page has been shown).
    void Prepare();
    // Keeps `data` (owned by the board controller) and refreshes every item.
    void SetUp(const DecorateMapData* data);
    void RefreshItems();
    // Stores the new level (saved, logged) and plays the item's upgrade pop.
    void UpgradeItem(int id, int level);
    int MapNumber() const { return m_mapData ? m_mapData->Level : 0; }
    const std::vector<DecorateHomeItem*>& Items() const { return m_listItem; }

  private:
    ProfileManager& m_profile;
    std::vector<DecorateHomeItem*> m_listItem;
    engine::Node* m_objIsland = nullptr;
    const DecorateMapData* m_mapData = nullptr;
    bool m_prepared = false;
};

}  // namespace Brivane::Tessly

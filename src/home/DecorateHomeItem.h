// One item of a decorate map: shows its upgrade level (a picture per level with a small
// idle clip of ours), plays the upgrade pop, and gives the anchor of its upgrade button.
// Its node is named "Item_<id>" and holds "Anim" (the picture), "FxUpgrade", "Empty"
// (the faint spot shown before the first upgrade) and "PosButton".
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/task/Task.h"
#include "home/DecorateDatabase.h"

namespace engine {
class Node;
}

namespace Brivane {
class SoundManager;
}

namespace Brivane::Tessly {

class DecorateHomeItem : public engine::Behaviour {
  public:
    explicit DecorateHomeItem(SoundManager& sound) : m_sound(sound) {}
    int ID = 0;
    const DecorateItemData* ItemData = nullptr;
    int LevelUnlocked = 0;

    void Awake() override;
    // Finds the parts by name (also before the item's page has been shown).
    void Prepare();
    void SetUp(const DecorateItemData* data, int level);
    // Shows the item at `level`: nothing at 0 or less, else that level's picture and clip.
    void ShowLevel(int level);
    // The upgrade pop, ending on the item at `newLevel`.
    engine::Task PlayUpgrade(int newLevel);
    engine::Node* ButtonAnchor() {
        Prepare();
        return m_posButtonUpgrade;
    }
    // The item id encoded in a node name "Item_<id>", or -1.
    static int IdFromName(const std::string& name);

  private:
    void PlayClip(const std::string& name);
    SoundManager& m_sound;
    engine::Node* m_transAnim = nullptr;
    engine::Node* m_fxUpgrade = nullptr;
    engine::Node* m_posButtonUpgrade = nullptr;
    engine::Node* m_empty = nullptr;
    engine::Vec2 m_startScale{1, 1};
    engine::Vec2 m_restPos{0, 0};
    bool m_hasParts = false;
};

}  // namespace Brivane::Tessly

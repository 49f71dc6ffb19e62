// One item of a decorate map: shows its upgrade level (a picture per level with a small
// idle clip of ours), plays the upgrade pop, and gives the anchor of its upgrade button.
// Its node is named "Item_<id>" and holds "Anim" (the picture), "FxUpgrade", "Empty"
// (the faint spot shown before the first upgrade) and "PosButton".
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/task/Task.h"
#include "home/DecorateDatabase.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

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
    // The upgrade moment, ending on the item at `newLevel`: the upgrade sound, a ring of
    // rays behind it, a squash and a pop past its size as the new look appears, glints
    // flying out.
    engine::Task PlayUpgrade(int newLevel);
    bool IsUpgrading() const { return m_upgrading; }
    int SparklesShown() const;
    // The picture's node ("Anim").
    engine::Node* Picture() const { return m_transAnim; }
    engine::Node* ButtonAnchor() {
        Prepare();
        return m_posButtonUpgrade;
    }
    // The item id encoded in a node name "Item_<id>", or -1.
    static int IdFromName(const std::string& name);
    // Gives every "Item_<id>" node under `map` (a map scene's prefab) its item behaviour.
    static void AttachAll(engine::Node& map, SoundManager& sound);

  private:
    static constexpr int kSparkles = 10;
    // The picture of `level` without its clip; false when nothing is shown at that level.
    bool ShowPicture(int level);
    void PlayClip(const std::string& name);
    void Sparkle(engine::Engine& e);
    SoundManager& m_sound;
    engine::Node* m_transAnim = nullptr;
    engine::Node* m_fxUpgrade = nullptr;
    engine::Node* m_posButtonUpgrade = nullptr;
    engine::Node* m_empty = nullptr;
    engine::Vec2 m_startScale{1, 1};
    engine::Vec2 m_restPos{0, 0};
    std::vector<engine::Node*> m_sparkles;
    bool m_hasParts = false;
    bool m_upgrading = false;
};

}  // namespace Brivane::Tessly

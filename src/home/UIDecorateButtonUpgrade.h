// An upgrade button over a decorate item: shows the price of the item's next level
// ("x{0}") and buys it; hidden once the item is at the top level.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/task/Task.h"

namespace Brivane {
class SoundManager;
}

namespace Brivane::Tessly {

class DecorateHomeItem;
class ProfileManager;
class UIBoardDecorateController;

class UIDecorateButtonUpgrade : public engine::Behaviour {
  public:
    static constexpr const char* FORMAT_PRICE = "x{0}";

    UIDecorateButtonUpgrade(SoundManager& sound, ProfileManager& profile)
        : m_sound(sound), m_profile(profile) {}

    void Awake() override;
    void SetUp(UIBoardDecorateController* board, DecorateHomeItem* item);
    // Reads the item's level and shows or hides the button with its price.
    void UpdateView();
    void OnButtonBuy();
    DecorateHomeItem* Item() const { return m_item; }
    int CurrentLevel() const { return m_currentLevel; }

  private:
    engine::Task AnimBought();
    SoundManager& m_sound;
    ProfileManager& m_profile;
    UIBoardDecorateController* m_board = nullptr;
    DecorateHomeItem* m_item = nullptr;
    int m_currentLevel = 0;
};

}  // namespace Brivane::Tessly

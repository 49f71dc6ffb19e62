// One booster button of the in-game bar: shows the booster's stock, coin price, the
// advertisement badge or the lock (only one at a time), takes its background from the level's
// difficulty, and carries out a press (nothing below the unlock level, a rewarded advertisement
// that adds one to stock when the player has neither stock nor the coins, else the use).
// Its parts are found by name: Icon, MarkStock/Count, MarkPrice/Price, MarkAds, MarkLock.
#pragma once
#include <array>
#include <string>

#include "engine/scene/Behaviour.h"
#include "level/BoosterUse.h"
#include "level/LevelServices.h"

namespace engine {
class Node;
}

namespace Brivane::Tessly {

class MainGameController;

class UIButtonBooster : public engine::Behaviour {
  public:
    static constexpr const char* BUTTON_PREFAB = "Prefabs/MainGame_BoosterButton";
    static constexpr float TIME_EXTRA_SLOT_HIDE = 0.2f;
    static constexpr float SPENT_OPACITY = 0.45f;

    UIButtonBooster(const LevelServices& services, BoosterType type)
        : m_services(services), m_boosterType(type) {}

    void Awake() override;
    void OnEnable() override;

    // Redraws the marks and texts from the player's record and the settings.
    void DisplayBooster();
    // The whole press of the button; `controller` carries out a use.
    void Press(MainGameController* controller);
    int BoosterPrice(BoosterType type) const;
    // What the button was made with (a copy of it is made with the same).
    const LevelServices& Services() const { return m_services; }

    BoosterType Type() const { return m_boosterType; }
    BoosterMark Mark() const { return m_mark; }
    // Used up for this level (the extra slot): faded, unmarked and not pressable.
    bool IsSpent() const { return m_spent; }
    void ShowSpent();
    // The button's background for a level difficulty (0 Normal, 1 Hard, 2 SuperHard).
    const std::string& DifficultySprite(int difficulty) const;

  private:
    void FindParts();
    void ApplyDifficultyBackground();

    LevelServices m_services;
    BoosterType m_boosterType;
    BoosterMark m_mark = BoosterMark::Lock;
    bool m_spent = false;
    engine::Node* m_txtBoosterCount = nullptr;
    engine::Node* m_txtBoosterPrice = nullptr;
    engine::Node* m_imgIcon = nullptr;
    // Stock badge, coin-price tag, advertisement badge, lock.
    std::array<engine::Node*, 4> m_objBoosters{};
    engine::Node* m_imgButton = nullptr;
    std::array<std::string, 3> m_spriteDifficults{
        "Textures/UI/booster_frame", "Textures/UI/booster_frame_hard", "Textures/UI/booster_frame_superhard"};
    std::string m_spriteLocked = "Textures/UI/booster_frame_locked";
    std::string m_spriteCurrent = "Textures/UI/booster_frame";
};

}  // namespace Brivane::Tessly

// The board shown after a win: shows the level's coins, runs the reward and collection chest
// meters, hands a filled chest over to the chest claim screen, then reveals Claim x3 and Next
// (or only Home, every few wins and after daily levels). The win is granted before it shows;
// the board grants nothing itself (its advertisement bonus goes back to the level).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/task/Task.h"
#include "level/LevelOutcome.h"
#include "level/LevelServices.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Brivane {
class UIPopUpManager;
}

namespace Brivane::Tessly {

class TextUnderline;
class UIMainGameController;

class UIPopUpResult : public engine::Behaviour {
  public:
    static constexpr const char* PREFAB = "Prefabs/MainGame_BoardResult";
    static constexpr const char* CHEST_CLAIM_PREFAB = "Prefabs/UI_ChestClaimScreen";
    static constexpr float TIME_FADE = 0.3f;
    static constexpr float TIME_FILL = 0.2f;
    static constexpr float TIME_ANIMATION_BUTTON = 0.5f;
    // The dialog's beats: a first breath, then the reward and the meters together (buttons
    // while they fill when no chest is won), the chest claims, and the buttons one by one.
    static constexpr float TIME_FIRST_BEAT = 0.3f;
    static constexpr float TIME_METER_STEP = 0.35f;
    static constexpr float TIME_METERS = 1.0f;
    static constexpr float TIME_BUTTON_STEP = 0.2f;
    static constexpr float TIME_PANEL_GROW = 0.25f;

    // `popups` is the screen's popup layer, where the chest claim screen opens (may be none).
    UIPopUpResult(const LevelServices& services, UIPopUpManager* popups)
        : m_services(services), m_popups(popups) {}

    // The result board under `parent`: the one already there, or a new one built from PREFAB
    // (inactive until Setup). nullptr when the template cannot be loaded.
    static UIPopUpResult* Create(const LevelServices& services, UIPopUpManager* popups, engine::Node& parent);

    void Awake() override;

    // After a win: what it granted, then the animation; the buttons come last. `grantBonus`
    // grants the advertisement bonuses (Claim x3, the chest's Claim x2).
    void Setup(const WinOutcome& outcome, std::function<void(WinBonus)> grantBonus);

    // The level screen's coin counter, which the won coins fly to (may be none).
    void SetCoinCounter(UIMainGameController* counter) { m_coinCounter = counter; }

    void OnButtonNext();
    void OnButtonHome();
    void OnButtonClaimX3();
    void OnClaimChestSuccess() { m_isWaitingChest = false; }
    void OnClaimChestContentSuccess() { m_isWaitingChestContent = false; }

    // Handlers of the buttons shown right now, top to bottom (for the driver).
    std::vector<std::string> ShownButtons() const;
    bool IsRestNoteShown() const;
    bool IsAnimating() const { return m_isAnimating; }
    bool IsChestEarned() const { return m_isChestEarned; }
    bool IsChestContentEarned() const { return m_isChestContentEarned; }

  private:
    void FindParts();
    engine::Task ResultAnimation();
    engine::Task ChestMeter();
    engine::Task ChestContentMeter();
    engine::Task OpenChestClaim(bool isChestContent);
    engine::Task ButtonReveal();
    // The panel cut to end under `lowest` (its full height when null), at once or growing.
    void FitPanelTo(engine::Node* lowest, bool animate);
    engine::Task LandLevelCoins();
    engine::Task LandBonusThenNext();
    void FillMeter(engine::Node* panel, int count, int period, bool animate);

    LevelServices m_services;
    UIPopUpManager* m_popups;
    UIMainGameController* m_coinCounter = nullptr;
    engine::Node* m_content = nullptr;
    // The panel behind it all: cut to what shows until the buttons come, then grown to hold them.
    engine::Node* m_panel = nullptr;
    engine::Vec2 m_panelSize{}, m_panelPosition{};
    engine::Node* m_rewardPanel = nullptr;
    engine::Node* m_txtCoinReward = nullptr;
    engine::Node* m_btnNext = nullptr;
    engine::Node* m_btnHome = nullptr;
    engine::Node* m_restNote = nullptr;  // the rest after wins in a row: why, and a Home button
    engine::Node* m_btnClaimX3 = nullptr;
    TextUnderline* m_homeUnderline = nullptr;
    engine::Node* m_chestPanel = nullptr;
    engine::Node* m_chestContentPanel = nullptr;

    WinOutcome m_outcome;
    std::function<void(WinBonus)> m_grantBonus;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // gone with the board
    bool m_isChestEarned = false;
    bool m_isChestContentEarned = false;
    bool m_isWaitingChest = false;
    bool m_isWaitingChestContent = false;
    bool m_isAnimating = false;
};

}  // namespace Brivane::Tessly

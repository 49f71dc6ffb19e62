// The level controller: one attempt at one level. Starts the board, keeps the level's state,
// chooses the level's tutorial or offers its surprise gift, answers the board's win (after a
// short pause, the result board) and loss (the continue board), resumes after a continue,
// and carries out booster use: the board acts first, then the stock or the coins are charged.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "board/BoardContext.h"
#include "board/IMainGameController.h"
#include "config/SurpriseGiftConfigDataModel.h"
#include "engine/scene/Behaviour.h"
#include "level/LevelOutcome.h"
#include "level/LevelRewards.h"
#include "level/LevelServices.h"
#include "profile/BoosterType.h"

namespace engine {
class Node;
}

namespace Brivane {
class UIBannerAutoResize;
class UIPopUpManager;
}  // namespace Brivane

namespace Brivane::Tessly {

class MapController;
class UIMainGameController;
class TesslyTutorial;

class MainGameController : public engine::Behaviour, public IMainGameController {
  public:
    static constexpr float TIME_WIN_DELAY = 0.8f;
    static constexpr float TIME_TUT_UNDO_POPUP = 0.65f;
    static constexpr float TIME_TUT_POP_POPUP = 1.2f;
    static constexpr const char* SURPRISE_GIFT_PREFAB = "Prefabs/UI_PopUp_SurpriseGift";

    // `popups` is the level screen's popup layer (none: the surprise gift is not offered).
    MainGameController(const LevelServices& services, UIPopUpManager* popups)
        : m_services(services), m_popups(popups), m_rewards(services) {}

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    // --- IMainGameController (the board) ---
    void ChangeGameState(GameState newState) override { CurrentState = newState; }
    bool IsPlayingGame() const override { return CurrentState == GameState::Playing; }
    void OnWinGame() override;
    void OnLoseGame() override;
    void DisableTutorialGameplay() override;
    TutorialState GetTutorialState() const override;
    void ShowTutorialBoosterIfMetRequirement(int tileSelectedCount) override;

    // --- the in-game screen and its dialogs ---
    // Resume after the continue dialog's advertisement: play again and make room in the holder.
    void OnPlayOnLevel();
    // The result's advertisement bonus of this win, granted once.
    void GrantWinBonus(WinBonus bonus);
    // What this attempt's win granted (none before a win).
    const std::optional<WinOutcome>& LastWin() const { return m_win; }
    void OnUndoTile() { UseBooster(BoosterType::Undo); }
    void OnShuffleMap() { UseBooster(BoosterType::Shuffle); }
    void OnPopTile() { UseBooster(BoosterType::Pop); }
    void OnExtraSlot() { UseBooster(BoosterType::ExtraSlot); }
    void OnAutoSelect() { UseBooster(BoosterType::AutoSelect); }
    // One use now: nothing unless Playing; nothing is charged when the board refuses.
    bool UseBooster(BoosterType type);
    int MaxGoldenValue() const;
    // The booster whose button a reward kind flies to (by GiftTypeDataModel value).
    static BoosterType GetBoosterType(int giftType);

    // --- boosters and tutorials ---
    int LevelUnlockBooster(BoosterType type) const;
    bool IsClaimedFreeBooster(BoosterType type) const;
    void GetFreeBoosterFromTut(BoosterType type, int boosterRewardQuantity);
    void ShowTutorialGameplay();
    void ShowTutorialBooster(BoosterType type);
    // The level start's choice of tutorial; none when every unlocked booster was introduced.
    void InitTutorialEvents();
    // The booster whose tutorial is due at `level`, or none (after the gameplay tutorial).
    static std::optional<BoosterType> DueBoosterTutorial(int level,
                                                         const std::function<int(BoosterType)>& unlock,
                                                         const std::function<bool(BoosterType)>& claimed);

    // --- surprise gift ---
    void CheckSurpriseGift();
    void ShowSurpriseGift(const GiftConfigDataModel& giftConfig);
    // The gift a level is offered, or none. `draw(n)` picks an index in [0, n).
    static std::optional<SurpriseGiftStep> ChooseSurpriseGift(const SurpriseGiftConfigDataModel& config,
                                                              int level,
                                                              const std::vector<std::int32_t>& offered,
                                                              const std::function<int(int)>& draw);

    MapController* GetMapController() const { return m_mapController; }
    UIMainGameController* GetUIController() const { return m_uiController; }
    TesslyTutorial* GetTutorial() const { return m_tutorial; }
    // Leaves the level screen for the home screen (the first scene when there is none yet).
    void GoHome();

    GameState CurrentState = GameState::Init;

  private:
    bool RunBoardAction(BoosterType type);
    // The board's view of the player and the game for the level's set-up.
    BoardContext MakeBoardContext();

    LevelServices m_services;
    UIPopUpManager* m_popups;
    LevelRewards m_rewards;
    std::optional<WinOutcome> m_win;
    bool m_bonusGiven[2] = {false, false};

    MapController* m_mapController = nullptr;
    UIMainGameController* m_uiController = nullptr;
    TesslyTutorial* m_tutorial = nullptr;
    std::vector<UIBannerAutoResize*> m_bannerResize;
    std::function<void()> m_tutorialEvent;
    bool m_surpriseGiftAwaitsTap = false;  // the level's gift is offered at the first tap
};

}  // namespace Brivane::Tessly

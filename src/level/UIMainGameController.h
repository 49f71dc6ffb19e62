// The screen around the board: level label (or the daily level's date), coin counter or the
// golden tile counter, the themed background, the booster bar that bounces in at the start and
// out on a win, the settings button, and the continue and result boards at the end of an
// attempt. Listens to coin, golden and booster events while enabled; forwards booster presses.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "framework/EventHandler.h"
#include "level/LevelOutcome.h"
#include "level/LevelServices.h"
#include "profile/BoosterType.h"

namespace engine {
class Node;
}

namespace Brivane {
class UIPopUpManager;
}

namespace Brivane::Tessly {

class MainGameController;
class UIButtonBooster;
class UIPopUpContinue;
class UIPopUpResult;

class UIMainGameController : public engine::Behaviour {
  public:
    static constexpr float TIME_BOUNCE_BOOSTER = 0.5f;
    static constexpr float TIME_BOUNCE_LONG = 0.33333334f;
    static constexpr float TIME_BOUNCE_SHORT = 0.16666667f;
    static constexpr float BAR_HIDDEN_OFFSET = 500.0f;
    static constexpr float BAR_OVERSHOOT = 50.0f;
    static constexpr const char* SETTING_PREFAB = "Prefabs/UI_PopUp_Setting";

    // `popups` is the level screen's popup layer (settings, refill, chests; may be none).
    UIMainGameController(const LevelServices& services, UIPopUpManager* popups)
        : m_services(services), m_popups(popups) {}

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // End boards.
    void ShowBoardContinue();
    void ContinueGame();
    // Shows what the win granted; `grantBonus` grants the board's advertisement bonuses.
    void ShowBoardResult(const WinOutcome& outcome, std::function<void(WinBonus)> grantBonus);
    void IsGoldenLevel(bool isGoldenMode);
    engine::Node* GetBoosterRectTransform(BoosterType type) const;
    UIButtonBooster* GetBooster(BoosterType type) const;
    void DisplayAllBoosters();
    void HideBooster();

    // The coin counter across a win: held at what it shows while the win is granted, then
    // counted up coin by coin as each reward flies in from where the result shows it.
    void HoldCoins() { m_coinsHeld = true; }
    // Flies `amount` coins (at most what the counter still owes) from `from` to the counter.
    void LandCoins(engine::Node* from, int amount);
    // Flies in whatever the counter still owes.
    void LandAllCoins(engine::Node* from) { LandCoins(from, CoinsOwed()); }
    int CoinsShown() const { return m_coinShown; }
    bool AreCoinsFlying() const { return m_coinsFlying > 0; }

    // Event handlers.
    void DisPlayCoins(const EventParam& sender);
    void DisplayGoldens(const EventParam& sender);
    void DisplayBoosterInformation(const EventParam& sender);

    // Buttons.
    void OnButtonSetting();
    void OnButtonUndo() { PressBooster(BoosterType::Undo); }
    void OnButtonShuffle() { PressBooster(BoosterType::Shuffle); }
    void OnButtonPop() { PressBooster(BoosterType::Pop); }
    void OnButtonExtraSlot() { PressBooster(BoosterType::ExtraSlot); }
    void OnButtonAutoSelect() { PressBooster(BoosterType::AutoSelect); }
    void OnButtonNextLevel();

    void SetGameController(MainGameController* controller) { m_gameController = controller; }
    int CurrentGoldValue() const { return m_currentGoldValue; }
    float BarRestingHeight() const { return m_barRestY; }
    // "Level 12", or the daily level's "March 14".
    std::string LevelLabel() const;  // in English; the label itself follows the language
    // The level label's term and its slots.
    std::pair<std::string, std::vector<std::string>> LevelLabelTerm() const;
    // The themed background template chosen from the settings and the player's theme.
    static std::string ThemeTemplate(int themeSet, int newThemeID, int currentThemeID);
    // Every LEVELS_PER_STRETCH levels the theme's background turns to its next variant
    // ("..._s1" to "..._s3", then the plain one again).
    static constexpr int LEVELS_PER_STRETCH = 25;
    static constexpr int BACKGROUND_STRETCHES = 4;
    static std::string StretchBackground(const std::string& texture, int level);

  private:
    void FindParts();
    void BindButton(const char* handler, void (UIMainGameController::*method)());
    void SetupThemes();
    void PressBooster(BoosterType type);
    void ShowBooster();

    LevelServices m_services;
    UIPopUpManager* m_popups;
    MainGameController* m_gameController = nullptr;
    engine::Node* m_tranCanvasTheme = nullptr;
    engine::Node* m_transBooster = nullptr;
    std::array<UIButtonBooster*, 5> m_boosters{};  // by BoosterType
    engine::Node* m_boardContinueSlot = nullptr;
    engine::Node* m_boardResultSlot = nullptr;
    UIPopUpContinue* m_boardContinue = nullptr;
    UIPopUpResult* m_boardResult = nullptr;
    engine::Node* m_txtCoin = nullptr;
    engine::Node* m_txtGolden = nullptr;
    engine::Node* m_txtLevel = nullptr;
    engine::Node* m_objCoin = nullptr;
    engine::Node* m_objGolden = nullptr;
    engine::Node* m_vfxTakeGolden = nullptr;
    engine::Node* m_imgBoardItemHolder = nullptr;
    engine::Node* m_btnNextDebug = nullptr;
    std::string m_defaultBoxInfo = "Textures/UI/box_info";
    std::string m_newThemeBoxInfo = "Textures/UI/box_info_new";
    std::string m_defaultBoardHolder = "Textures/UI/holder_board";
    std::array<std::string, 1> m_spriteBoardHolders{"Textures/UI/holder_board_new"};

    void ShowCoins(int value);
    int CoinsOwed() const;

    float m_barRestY = 0;
    int m_currentGoldValue = 0;
    int m_coinShown = 0;
    int m_coinsOnTheWay = 0;  // flying now, not yet counted
    int m_coinsFlying = 0;    // coin pictures in the air
    bool m_coinsHeld = false;
    bool m_listening = false;
};

}  // namespace Brivane::Tessly

// The lucky board popup: prizes on a ring of cells, rebuilt on a new day of the month or
// once every prize is claimed; a roll (free once a day, then by rewarded advertisement)
// runs a highlight round the ring until it stops on a prize drawn by weight; the bear
// throws, and the player claims the prize or doubles it by advertisement.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "config/LuckyBoardConfig.h"
#include "engine/core/Math.h"
#include "engine/task/Task.h"
#include "framework/UIPopUp.h"
#include "home/HomeServices.h"

namespace engine {
class Node;
class SkeletonAnimation;
}  // namespace engine

namespace Brivane::Tessly {

class MenuHomeController;
class UILuckyBoardItem;

class UIPopUpLuckyBoard : public UIPopUp {
  public:
    static constexpr const char* BEAR_IDLE = "idle1";
    static constexpr const char* BEAR_IDLE_2 = "idle2";
    static constexpr const char* BEAR_THROW = "vut";
    static constexpr const char* PLACEMENT_ROLL = "lucky_board_get_roll";
    static constexpr const char* PLACEMENT_CLAIM_X2 = "lucky_board_claim_x2";

    explicit UIPopUpLuckyBoard(const HomeServices& services) : m_s(services) {}

    // Template values.
    int m_row = 5;
    int m_column = 5;
    float m_horizontalSpacing = 150;
    float m_verticalSpacing = 150;
    engine::Vec2 m_firstPoint{-300, 300};
    engine::Vec2 m_defaultRewardAnchorPos{0, 100};
    float m_fadeDuration = 0.3f;
    float m_scaleUpSize = 1.4f, m_scaleUpDuration = 0.25f;
    float m_scaleDownSize = 0.5f, m_scaleDownDuration = 0.2f;
    float m_moveDuration = 0.5f;
    std::string m_easeScaleUp = "OutBack", m_easeScaleDown = "InQuad", m_easeMove = "InQuad";

    void Awake() override;
    void OnDisable() override;

    // Called by the home screen right after the popup is created or shown again.
    void UpdateBoardView(MenuHomeController* menuHome);
    void OnClickRoll();
    void OnClickAdsRoll();
    // After the roll's first second a tap on the board lands it on its prize at once.
    void OnClickSkipRoll();
    static constexpr float TIME_SKIP_ALLOWED = 1.0f;
    void OnClickClaim();
    void OnClickClaimX2();
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    // What the driver and tests read.
    bool IsSpinning() const { return m_isSpinning; }
    bool IsClaimShown() const;
    int HighlightPoint() const { return m_highlightPoint; }
    const std::vector<engine::Vec2>& Points() const { return m_listPoints; }
    const std::vector<UILuckyBoardItem*>& Items() const { return m_listItems; }
    const std::optional<LuckyBoardItemConfigDataModel>& Reward() const { return m_reward; }

  private:
    void BindButtons() override;
    void BuildCells(bool rebuild);
    void ReturnCells();
    void ChooseRollButtons();
    void SetRollButtonsShown(bool shown);
    // Ring index of the drawn prize's cell, or -1 when nothing can be drawn.
    int GetRandomReward();
    engine::Task Roll(int target);
    void ShowClaimPanel();
    void Claim(int quantity);
    engine::Task ClaimReward(int quantity);
    void PlayBear(const char* clip, bool loop);
    float BearClipLength(const char* clip) const;
    int TodayDay() const;
    std::string BoosterName(GiftTypeDataModel type) const;

    HomeServices m_s;

    engine::Node* m_board = nullptr;
    engine::Node* m_cellParent = nullptr;
    engine::Node* m_highlight = nullptr;
    engine::Node* m_rewardPanel = nullptr;
    engine::Node* m_claimPanel = nullptr;
    engine::Node* m_txtReward = nullptr;
    engine::Node* m_btnRoll = nullptr;
    engine::Node* m_btnAdsRoll = nullptr;
    engine::Node* m_btnClaimX2 = nullptr;
    engine::SkeletonAnimation* m_bear = nullptr;
    MenuHomeController* m_menuHome = nullptr;
    engine::Node* m_homePlayButton = nullptr;

    std::vector<engine::Vec2> m_listPoints;
    std::vector<UILuckyBoardItem*> m_listItems;
    std::optional<LuckyBoardConfig> m_luckyBoardConfig;
    std::optional<LuckyBoardItemConfigDataModel> m_reward;
    bool m_isSpinning = false;
    bool m_skipRoll = false;
    engine::Node* m_btnSkipRoll = nullptr;
    bool m_isClaiming = false;
    int m_highlightPoint = -1;
};

}  // namespace Brivane::Tessly

// The home screen: tab pages that slide sideways under a row of tab buttons (decorate
// 0, main 1, collections 2), the play button with its difficulty look, and the main
// tab's features around the picture of the current decorate map: the daily levels, the
// lucky board, the two chests' progress and the decorate entry.
#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "framework/EventHandler.h"
#include "home/HomeServices.h"

namespace engine {
class Node;
}
namespace Brivane {
class UIPopUpManager;
namespace Notify {
class NotifyListener;
}
}  // namespace Brivane

namespace Brivane::Tessly {

class UIHomeButtonTab;
class UIButtonDecorateHome;
class HomeLuckyBoardNotify;

class MenuHomeController : public engine::Behaviour {
  public:
    static constexpr float TIME_TAB_MOVE = 0.35f;
    static constexpr float TAB_DISTANCE = 1500.0f;
    static constexpr const char* POPUP_LUCKY_BOARD = "Prefabs/UI_PopUp_LuckyBoard";

    MenuHomeController(const HomeServices& services, UIPopUpManager& popups);
    ~MenuHomeController() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnButtonPlay();
    void OnButtonChangeTab(int index);
    void OnButtonDecorateSmall();
    void OnButtonLuckyBoard();
    void OnButtonDaily();
    void OnButtonDecorateScene();
    void OnButtonRewardChest();
    void OnButtonCollectionChest();
    void Update(float dt) override;
    void ChangeTabView(int index, bool hasAnimation);
    void OnItemHitButton(engine::Node& button);
    void SetupPlayButton();
    // The levels won towards each chest, as "count/period".
    void SetupChests();

    int CurrentTab() const { return m_currentTabIndex; }
    bool IsTabMoving() const { return m_isTabMoving; }
    engine::Node* TransButtonPlay() const { return m_btnPlay; }
    int TabCount() const { return int(m_objTab.size()); }

  private:
    void OnChangeLevelDataVersion(const EventParam&);
    void BindButtons(engine::Node& node);
    // Scales the main tab's features down to the height between the bars on short screens.
    void FitLayout();

    HomeServices m_s;
    UIPopUpManager& m_popups;

    engine::Node* m_txtLevel = nullptr;
    std::vector<engine::Node*> m_objTab;
    std::vector<UIHomeButtonTab*> m_btnChangeTab;
    engine::Node* m_btnLuckyBoard = nullptr;
    std::unique_ptr<HomeLuckyBoardNotify> m_luckyBoardNotify;
    std::unique_ptr<Notify::NotifyListener> m_luckyBoardBadge;
    UIButtonDecorateHome* m_btnDecorate = nullptr;
    engine::Node* m_btnPlay = nullptr;
    engine::Node* m_logo = nullptr;
    engine::Node* m_goldenQuest = nullptr;
    int m_currentTabIndex = 1;
    bool m_isTabMoving = false;
};

}  // namespace Brivane::Tessly

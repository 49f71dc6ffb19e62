// The decorate tab: builds the current map from its data, places the upgrade buttons
// over the items, buys item levels with points, checks completion (entry buttons and
// the celebration dialog) and chooses the tab's play button look.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "framework/EventHandler.h"
#include "home/DecorateDatabase.h"
#include "home/HomeServices.h"

namespace engine {
class Node;
}
namespace Brivane {
class UIPopUpManager;
}

namespace Brivane::Tessly {

class DecorateHomeController;
class DecorateHomeItem;
class UIButtonDecorateHome;
class UIDecorateButtonUpgrade;

class UIBoardDecorateController : public engine::Behaviour {
  public:
    static constexpr const char* POPUP_POINT_REQUIRE = "Prefabs/UI_PopUp_PointRequire";
    static constexpr const char* POPUP_COMPLETED = "Prefabs/UI_PopUp_Decorate_Completed";

    UIBoardDecorateController(const HomeServices& services, UIPopUpManager& popups)
        : m_s(services), m_popups(popups) {}

    // Parts found by name under `page` (the decorate tab) and `smallButton` (the main tab's).
    void Bind(engine::Node& page, engine::Node* smallButton);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetUp();
    void OnButtonPlay();
    // Buys `level` of the item: false (and the point-required dialog) when points are short.
    bool BuyItem(DecorateHomeItem& item, int level);
    // Sets both entry buttons up and opens the celebration dialog on a finished map.
    void CheckCompleted();

    const DecorateMapData* MapData() const { return m_mapData ? &*m_mapData : nullptr; }
    DecorateHomeController* Map() const { return m_decorateHomeController; }
    DecorateProgress Progress() const;
    const std::vector<UIDecorateButtonUpgrade*>& UpgradeButtons() const { return m_listButtonUpgrade; }
    UIButtonDecorateHome* EntryButton() const { return m_btnDecorateHome; }
    UIButtonDecorateHome* SmallEntryButton() const { return m_btnDecorate; }

  private:
    void BuildMap();
    void PlaceButtons();
    void SetupPlayButton();
    void OnChangeLevelDataVersion(const EventParam&);

    HomeServices m_s;
    UIPopUpManager& m_popups;
    engine::Node* m_page = nullptr;
    engine::Node* m_txtCurrentLevel = nullptr;
    engine::Node* m_transMap = nullptr;
    engine::Node* m_btnPlay = nullptr;
    std::vector<UIDecorateButtonUpgrade*> m_listButtonUpgrade;
    UIButtonDecorateHome* m_btnDecorate = nullptr;
    UIButtonDecorateHome* m_btnDecorateHome = nullptr;
    std::optional<DecorateMapData> m_mapData;
    engine::Node* m_mapObject = nullptr;
    DecorateHomeController* m_decorateHomeController = nullptr;
    bool m_isSetUp = false;
};

}  // namespace Brivane::Tessly

// The decorate tab.
#include "home/UIBoardDecorateController.h"

#include <string>

#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "framework/EventDispatcher.h"
#include "framework/PopUpAppearType.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "home/DecorateHomeController.h"
#include "home/DecorateHomeItem.h"
#include "home/HomeWidgets.h"
#include "home/UIButtonDecorateHome.h"
#include "home/UIDecorateButtonUpgrade.h"
#include "home/UIPopUpDecorateCompleted.h"
#include "home/UIPopUpPointRequired.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

// Connects the decorate tab to the player's profile: Bind finds the parts of the page, SetUp loads
// the current map and hands its items to the upgrade buttons, and BuyItem raises an item's level
// and checks the map again. m_mapData holds the map's description and m_decorateHomeController its
// built scene; the data can be present without the scene, so progress still works when the scene
// can't be built. Bind has to come before SetUp, or there are no buttons or map parent to fill.
void UIBoardDecorateController::Bind(engine::Node& page, engine::Node* smallButton) {
    m_page = &page;
    m_txtCurrentLevel = page.FindDeep("TxtCurrentLevel");
    m_transMap = page.FindDeep("MapParent");
    m_btnPlay = page.FindDeep("BtnPlaySmall");
    // Emptied first, so binding again does not list the same buttons twice.
    m_listButtonUpgrade.clear();
    if (engine::Node* buttons = page.FindDeep("UpgradeButtons"))
        for (const auto& child : buttons->Children()) {
            auto* b = child->GetBehaviour<UIDecorateButtonUpgrade>();
            if (!b) b = &child->AddBehaviour<UIDecorateButtonUpgrade>(m_s.sound, m_s.profile);
            m_listButtonUpgrade.push_back(b);
        }
    if (engine::Node* home = page.FindDeep("BtnDecorateHome")) {
        m_btnDecorateHome = home->GetBehaviour<UIButtonDecorateHome>();
        if (!m_btnDecorateHome)
            m_btnDecorateHome =
                &home->AddBehaviour<UIButtonDecorateHome>(m_s.sound, m_s.profile, m_s.tracking, m_s.loading);
    }
    if (m_btnPlay)
        if (auto* p = m_btnPlay->GetPointer())
            p->onClick = [this](const engine::PointerEvent&) { OnButtonPlay(); };
    // The handler checks m_btnDecorateHome at click time, so a page without that button simply
    // ignores the click.
    if (engine::Node* unlock = page.FindDeep("BtnUnlock"))
        if (auto* p = unlock->GetPointer())
            p->onClick = [this](const engine::PointerEvent&) {
                if (m_btnDecorateHome) m_btnDecorateHome->OnButtonUnlockMap();
            };
    // This button lies outside the page and may be null. MenuHomeController::Awake uses the same
    // find-or-add step on its small decorate button, so whichever runs second on a node reuses the
    // behaviour already there.
    if (smallButton) {
        m_btnDecorate = smallButton->GetBehaviour<UIButtonDecorateHome>();
        if (!m_btnDecorate)
            m_btnDecorate = &smallButton->AddBehaviour<UIButtonDecorateHome>(m_s.sound, m_s.profile,
                                                                             m_s.tracking, m_s.loading);
    }
}

void UIBoardDecorateController::Start() {
    SetUp();
}

void UIBoardDecorateController::OnEnable() {
    m_s.bus.RegisterListener(BVEventInGame::ON_CHANGE_LEVEL_DATA_VERSION,
                             EventHandler::Bind<&UIBoardDecorateController::OnChangeLevelDataVersion>(this));
}

void UIBoardDecorateController::OnDisable() {
    m_s.bus.RemoveListener(BVEventInGame::ON_CHANGE_LEVEL_DATA_VERSION,
                           EventHandler::Bind<&UIBoardDecorateController::OnChangeLevelDataVersion>(this));
}

void UIBoardDecorateController::OnChangeLevelDataVersion(const EventParam&) {
    // Only the play button is refreshed, as its look depends on the level data; the map stays as
    // it is.
    SetupPlayButton();
}

// The order matters: PlaceButtons reads the items of the scene that BuildMap made, and
// CheckCompleted needs its map data. The entry buttons get their names first, so they have one
// even when the map fails to load.
void UIBoardDecorateController::SetUp() {
    ProfileManager& profile = m_s.profile;
    const int map = profile.Decorate_CurrentLevel();
    if (m_btnDecorate) m_btnDecorate->SetName(map);
    if (m_btnDecorateHome) m_btnDecorateHome->SetName(map);
    if (m_txtCurrentLevel)
        if (auto* t = m_txtCurrentLevel->GetText())
            t->Bind("LEVEL_N", {std::to_string(profile.Level())}, "Level " + std::to_string(profile.Level()));
    BuildMap();
    PlaceButtons();
    CheckCompleted();
    SetupPlayButton();
    m_isSetUp = true;
}

void UIBoardDecorateController::BuildMap() {
    engine::Engine* e = GetEngine();
    const int number = m_s.profile.Decorate_CurrentLevel();
    std::string error;
    std::optional<DecorateMapData> data = e ? LoadDecorateMapData(e->Res(), number, &error) : std::nullopt;
    // A failed load returns before anything is replaced, so a map built earlier stays in place.
    // Without an engine the data is also empty, and the logged error text is blank.
    if (!data) {
        engine::Log::Warning("[Decorate] map " + std::to_string(number) + " not loaded: " + error);
        return;
    }
    // When the map number is unchanged the scene is kept and only the data is swapped. The
    // controller must be set up again because the contents it was given before have been replaced.
    if (m_decorateHomeController && m_mapData && m_mapData->Level == data->Level) {
        m_mapData = std::move(data);
        m_decorateHomeController->SetUp(&*m_mapData);
        return;
    }
    // The old scene goes and both pointers are cleared before the early returns below, so a
    // missing parent or prefab can't leave them pointing at a destroyed map.
    if (m_mapObject) m_mapObject->Destroy();
    m_mapObject = nullptr;
    m_decorateHomeController = nullptr;
    m_mapData = std::move(data);
    if (!m_transMap) return;
    std::unique_ptr<engine::Node> object = e->Res().Instantiate(m_mapData->PrefabPath);
    if (!object) {
        engine::Log::Warning("[Decorate] map scene " + m_mapData->PrefabPath + " not found");
        return;
    }
    DecorateHomeItem::AttachAll(*object, m_s.sound);
    m_decorateHomeController = &object->AddBehaviour<DecorateHomeController>(m_s.profile);
    // The parent takes ownership of the node and m_mapObject only refers to it. Moving the
    // unique_ptr does not move the node, so the controller pointer taken above stays valid.
    m_mapObject = &m_transMap->AddChild(std::move(object));
    m_decorateHomeController->SetUp(&*m_mapData);
}

void UIBoardDecorateController::PlaceButtons() {
    // Counts buttons handed out, not items seen. With three items, the middle one without data,
    // and four buttons, the first and third items take buttons 0 and 1, and buttons 2 and 3 are
    // set up with no item.
    std::size_t used = 0;
    if (m_decorateHomeController)
        for (DecorateHomeItem* item : m_decorateHomeController->Items()) {
            if (used >= m_listButtonUpgrade.size()) break;
            if (!item->ItemData) continue;
            UIDecorateButtonUpgrade* button = m_listButtonUpgrade[used++];
            // An item without an anchor leaves its button where it was.
            if (engine::Node* anchor = item->ButtonAnchor())
                button->GetNode().SetWorldPosition(anchor->WorldPosition());
            button->SetUp(this, item);
        }
    for (; used < m_listButtonUpgrade.size(); ++used) {
        m_listButtonUpgrade[used]->SetUp(this, nullptr);
    }
}

// Worked out afresh from the profile's item levels on each call, so it needs no update after a
// purchase. Without map data it is a default value.
DecorateProgress UIBoardDecorateController::Progress() const {
    if (!m_mapData) return {};
    ProfileManager& profile = m_s.profile;
    return ComputeDecorateProgress(*m_mapData, [&profile](int id) { return profile.DecorateLevelItem(id); });
}

void UIBoardDecorateController::CheckCompleted() {
    if (!m_mapData) return;
    const DecorateProgress p = Progress();
    const int number = m_mapData->Level;
    if (m_btnDecorate) m_btnDecorate->SetUp(number, p.Progress, p.IsCompleted);
    if (m_btnDecorateHome) m_btnDecorateHome->SetUp(number, p.Progress, p.IsCompleted);
    // The entry buttons are already updated by now, and only the dialog is held back, for an
    // unfinished map or for the last one. As SetUp also comes through here, a finished map opens
    // the dialog when the tab is set up, not only after a purchase.
    if (!p.IsCompleted || number == DecorateConstants::Decorate_LevelMax) return;
    auto* dialog = m_popups.CreatePopUpWith<UIPopUpDecorateCompleted>(
        POPUP_COMPLETED, PopUpAppearType::ScaleSmallToBig, 0.4f,
        [this](engine::Node& n) { n.AddBehaviour<UIPopUpDecorateCompleted>(m_s.sound); });
    if (!dialog) return;
    // Stays empty when the database can't be loaded or has no entry for this map; the dialog is
    // still set up.
    std::string icon;
    if (engine::Engine* e = GetEngine()) {
        std::string error;
        if (auto db = LoadDecorateDatabase(e->Res(), &error))
            if (const DecorateMapConfig* c = db->Map(number)) icon = c->IconMapActive;
    }
    dialog->Setup(icon);
}

bool UIBoardDecorateController::BuyItem(DecorateHomeItem& item, int level) {
    if (!item.ItemData) return false;
    const DecorateItemLevelData* next = item.ItemData->LevelData(level);
    const int price = next ? next->Price : 0;
    ProfileManager& profile = m_s.profile;
    // With a price of 3, holding 2 points opens the dialog and changes nothing, while holding 5
    // buys the level and leaves 4.
    if (profile.Point() < price) {
        if (auto* p = m_popups.CreatePopUpWith<UIPopUpPointRequired>(
                POPUP_POINT_REQUIRE, PopUpAppearType::ScaleSmallToBig, 0.4f,
                [this](engine::Node& n) { n.AddBehaviour<UIPopUpPointRequired>(m_s.game, m_s.profile); }))
            p->Setup();
        return false;
    }
    // When no map scene was built, the level is written straight to the profile.
    if (m_decorateHomeController)
        m_decorateHomeController->UpgradeItem(item.ID, level);
    else
        profile.UpgradeDecorateItem(item.ID, level);
    // An upgrade costs one point, whatever the price shown: the price is the points
    // the player must hold.
    profile.SetPoint(profile.Point() - 1);
    // Runs after the upgrade so that the new level counts, which lets the purchase that finishes
    // the map open the celebration.
    CheckCompleted();
    return true;
}

void UIBoardDecorateController::OnButtonPlay() {
    m_s.sound.PlayButtonSound();
    PlayLevelFromHome(m_s.game, m_s.profile, "home_small");
}

void UIBoardDecorateController::SetupPlayButton() {
    // The pointer is null until Bind finds the button, and the level data event can call this
    // method independently of SetUp.
    if (!m_btnPlay) return;
    const int level = m_s.profile.Level();
    ApplyPlayButtonLook(*m_btnPlay, m_s.game.LevelDifficultConfig.GetDifficulty(level));
    if (engine::Node* label = m_btnPlay->FindDeep("TxtLevel"))
        if (auto* t = label->GetText())
            t->Bind("LEVEL_N", {std::to_string(level)}, "Level " + std::to_string(level));
}

}  // namespace Brivane::Tessly

// The home screen controller.
#include "home/MenuHomeController.h"

#include <algorithm>
#include <string>

#include "config/ChestContentConfigDataModel.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/resource/Localization.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "framework/EventDispatcher.h"
#include "framework/NotifyListener.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "home/DailyLevelCalendar.h"
#include "home/DailyLevelController.h"
#include "home/HomeDecorateView.h"
#include "home/HomeLuckyBoardNotify.h"
#include "home/HomeWidgets.h"
#include "home/UIBoardDecorateController.h"
#include "home/UIButtonDecorateHome.h"
#include "home/UIHomeGoldenTileQuest.h"
#include "home/UIPopUpLuckyBoard.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// The main tab's features are laid out for this much height between the information bar
// (with the golden quest under it) and the tab bar.
constexpr float LAYOUT_HEIGHT = 1400.0f;
// Runs the home screen: Awake finds the named nodes, adds the behaviours they lack and collects
// the tab pages and buttons, and Start then fills in the labels and wires the tab clicks. Pages
// and tab buttons are paired only by their position in two lists, so the order of the children in
// the scene decides which button opens which page. Tab switches go through ChangeTabView, which
// uses m_currentTabIndex and m_isTabMoving to allow one slide at a time. Nodes missing from the
// scene mostly just leave their feature out.
constexpr float TOP_RESERVED = 310.0f;
constexpr float BOTTOM_RESERVED = 210.0f;

// Writes progress into the button's "Count" box and hides the box when the period is zero. The
// count is capped at the period, so 7 wins towards a chest of 5 read "5/5".
void SetCount(engine::Node* button, int count, int period) {
    engine::Node* box = button ? button->FindDeep("Count") : nullptr;
    if (!box) return;
    box->SetActive(period > 0);
    if (engine::Node* txt = box->FindDeep("TxtCount"))
        if (auto* t = txt->GetText())
            t->text = std::to_string(std::min(count, period)) + "/" + std::to_string(period);
}
}  // namespace

MenuHomeController::MenuHomeController(const HomeServices& services, UIPopUpManager& popups)
    : m_s(services), m_popups(popups) {}
MenuHomeController::~MenuHomeController() = default;

void MenuHomeController::Awake() {
    engine::Node& root = GetNode();
    m_s.loading.CloseLoadingScene();
    // Back home, the next level is the player's own: only the calendar plays a daily one.
    m_s.game.IsPlayingDailyMode = false;
    m_btnPlay = root.FindDeep("BtnPlay");
    m_txtLevel = m_btnPlay ? m_btnPlay->FindDeep("TxtLevel") : nullptr;
    m_btnLuckyBoard = root.FindDeep("BtnLuckyBoard");
    if (engine::Node* badge = m_btnLuckyBoard ? m_btnLuckyBoard->FindDeep("Badge") : nullptr) {
        // The dot calls the player to today's free roll; once it is used a roll costs an
        // advert, and only then does the button carry the advert mark.
        engine::Node* adBadge = m_btnLuckyBoard->FindDeep("AdBadge");
        // The listener keeps a raw pointer to this notify, so the notify is made first. It is also
        // declared before the listener in the class, which means it is destroyed after it.
        m_luckyBoardNotify = std::make_unique<HomeLuckyBoardNotify>(m_s.prefs, m_s.engine.Wall());
        m_luckyBoardBadge = std::make_unique<Notify::NotifyListener>(
            m_s.notify, std::vector<Notify::BaseNotify*>{m_luckyBoardNotify.get()},
            [badge, adBadge](bool shown) {
                badge->SetActive(shown);
                if (adBadge) adBadge->SetActive(!shown);
            });
    }
    if (engine::Node* daily = root.FindDeep("BtnDaily")) {
        daily->SetActive(true);
        if (engine::Node* day = daily->FindDeep("TxtDay"))
            if (auto* t = day->GetText())
                t->text = std::to_string(unsigned(DailyLevelCalendar::Today(m_s.engine).day()));
    }
    // A node that already carries its behaviour keeps it; adding one unconditionally would run the
    // feature twice on the same node. The decorate scene and the small decorate button follow the
    // same pattern.
    if (engine::Node* golden = root.FindDeep("GoldenQuest"))
        if (!golden->GetBehaviour<UIHomeGoldenTileQuest>())
            golden->AddBehaviour<UIHomeGoldenTileQuest>(m_s.prefs, m_s.profile, m_s.lives, m_s.game,
                                                        m_s.sound);
    m_goldenQuest = root.FindDeep("GoldenQuest");
    m_logo = root.FindDeep("Logo");
    if (engine::Node* scene = root.FindDeep("DecorateScene"))
        if (!scene->GetBehaviour<HomeDecorateView>())
            scene->AddBehaviour<HomeDecorateView>(m_s.profile, m_s.sound);
    // This runs after the screen's own node is available but needs none of the members found
    // above, as it looks up "Layout" itself.
    FitLayout();
    if (engine::Node* small = root.FindDeep("BtnDecorateSmall")) {
        m_btnDecorate = small->GetBehaviour<UIButtonDecorateHome>();
        if (!m_btnDecorate)
            m_btnDecorate =
                &small->AddBehaviour<UIButtonDecorateHome>(m_s.sound, m_s.profile, m_s.tracking, m_s.loading);
    }
    // Both lists are rebuilt from empty, so their indices start at 0 and match the tab numbers
    // used by ChangeTabView.
    m_objTab.clear();
    m_btnChangeTab.clear();
    if (engine::Node* pages = root.FindDeep("Tabs"))
        for (const auto& page : pages->Children()) m_objTab.push_back(page.get());
    if (engine::Node* bar = root.FindDeep("TabBar"))
        for (const auto& button : bar->Children()) {
            // Children that take no clicks, such as a background, are passed over so that they
            // don't shift the numbering: a background followed by three buttons still gives tabs
            // 0, 1 and 2.
            if (!button->GetPointer()) continue;
            auto* tab = button->GetBehaviour<UIHomeButtonTab>();
            if (!tab) tab = &button->AddBehaviour<UIHomeButtonTab>();
            m_btnChangeTab.push_back(tab);
        }
    // Every button is switched off before the current one is switched on below, so exactly one is
    // lit whatever state the scene was saved in.
    for (std::size_t i = 0; i < m_btnChangeTab.size(); ++i) m_btnChangeTab[i]->DeativeButton();
    for (std::size_t i = 0; i < m_objTab.size(); ++i) {
        // Only the current page starts active. Each page is also centred, because a slide moves
        // pages sideways from x = 0.
        m_objTab[i]->SetActive(int(i) == m_currentTabIndex);
        m_objTab[i]->position.x = 0;
    }
    if (m_currentTabIndex < int(m_btnChangeTab.size()))
        m_btnChangeTab[std::size_t(m_currentTabIndex)]->ActiveButton();
    // Binding comes after the lookups because BindButtons compares nodes with m_btnPlay.
    BindButtons(root);
}

// Walks the whole tree and connects each clickable node by the handler name stored on it.
// "OnButtonPlay" must also be on m_btnPlay itself, so another node with that name keeps its own
// click handler. Names not listed here are left untouched, and the tab buttons get theirs in
// Start.
void MenuHomeController::BindButtons(engine::Node& node) {
    if (engine::PointerReceiver* p = node.GetPointer()) {
        const std::string& h = p->handler;
        if (h == "OnButtonPlay" && &node == m_btnPlay)
            p->onClick = [this](const engine::PointerEvent&) { OnButtonPlay(); };
        else if (h == "OnButtonDecorateSmall")
            p->onClick = [this](const engine::PointerEvent&) { OnButtonDecorateSmall(); };
        else if (h == "OnButtonLuckyBoard")
            p->onClick = [this](const engine::PointerEvent&) { OnButtonLuckyBoard(); };
        else if (h == "OnButtonDaily")
            p->onClick = [this](const engine::PointerEvent&) { OnButtonDaily(); };
        else if (h == "OnButtonDecorateScene")
            p->onClick = [this](const engine::PointerEvent&) { OnButtonDecorateScene(); };
        else if (h == "OnButtonRewardChest")
            p->onClick = [this](const engine::PointerEvent&) { OnButtonRewardChest(); };
        else if (h == "OnButtonCollectionChest")
            p->onClick = [this](const engine::PointerEvent&) { OnButtonCollectionChest(); };
    }
    for (const auto& child : node.Children()) BindButtons(*child);
}

void MenuHomeController::FitLayout() {
    engine::Node* layout = GetNode().FindDeep("Layout");
    if (!layout) return;
    // A height of 1920 leaves 1920 - 310 - 210 = 1400 and a scale of 1, while 1640 leaves 1120 and
    // a scale of 0.8. Taller screens stay at 1, and so does a height too small to leave any room,
    // which would otherwise give a zero or negative scale.
    const float room = GetNode().RectSize().y - TOP_RESERVED - BOTTOM_RESERVED;
    const float scale = room > 0 ? std::min(1.0f, room / LAYOUT_HEIGHT) : 1.0f;
    layout->scale = {scale, scale};
    // Halfway between the bars, whatever the screen's height.
    layout->position.y = (BOTTOM_RESERVED - TOP_RESERVED) / 2;
}

void MenuHomeController::Update(float) {
    // The logo holds the golden quest's place until the quest opens.
    if (!m_logo) return;
    // The whole parent chain counts here, so a quest whose own flag is on but whose parent is
    // hidden does not count as showing.
    const bool golden = m_goldenQuest && m_goldenQuest->ActiveInHierarchy();
    // Logo and quest must be opposites, so equal values mean the logo is in the wrong state.
    // Checking first avoids a SetActive call on every frame.
    if (m_logo->ActiveSelf() == golden) m_logo->SetActive(!golden);
}

void MenuHomeController::Start() {
    SetupPlayButton();
    SetupChests();
    // Each handler captures its own copy of i, which ChangeTabView takes as the page index.
    for (std::size_t i = 0; i < m_btnChangeTab.size(); ++i)
        if (auto* p = m_btnChangeTab[i]->GetNode().GetPointer())
            p->onClick = [this, i](const engine::PointerEvent&) { OnButtonChangeTab(int(i)); };
    m_s.sound.LoadMusicBG();
}

void MenuHomeController::OnEnable() {
    // The badge listener exists only when Awake found both the lucky board button and its "Badge"
    // child.
    if (m_luckyBoardBadge) m_luckyBoardBadge->OnEnable();
    m_s.bus.RegisterListener(BVEventInGame::ON_CHANGE_LEVEL_DATA_VERSION,
                             EventHandler::Bind<&MenuHomeController::OnChangeLevelDataVersion>(this));
}

void MenuHomeController::OnDisable() {
    if (m_luckyBoardBadge) m_luckyBoardBadge->OnDisable();
    // The binding names the same method and object as in OnEnable, so the two calls refer to the
    // same listener.
    m_s.bus.RemoveListener(BVEventInGame::ON_CHANGE_LEVEL_DATA_VERSION,
                           EventHandler::Bind<&MenuHomeController::OnChangeLevelDataVersion>(this));
}

void MenuHomeController::OnChangeLevelDataVersion(const EventParam&) {
    SetupPlayButton();
}

void MenuHomeController::SetupPlayButton() {
    const int level = m_s.profile.Level();
    // The label and the look are handled separately, so a play button without a "TxtLevel" child
    // still gets its difficulty look.
    if (m_txtLevel)
        if (auto* t = m_txtLevel->GetText())
            t->Bind("LEVEL_N", {std::to_string(level)}, "Level " + std::to_string(level));
    if (!m_btnPlay) return;
    // The difficulty list is the one the game manager loaded for the settings' level data.
    ApplyPlayButtonLook(*m_btnPlay, m_s.game.LevelDifficultConfig.GetDifficulty(level));
}

void MenuHomeController::OnButtonPlay() {
    m_s.sound.PlayButtonSound();
    // Cleared again just before the start, in case the flag was set after Awake while this screen
    // stayed open.
    m_s.game.IsPlayingDailyMode = false;
    PlayLevelFromHome(m_s.game, m_s.profile, "home");
}

void MenuHomeController::SetupChests() {
    const ProfileManager& profile = m_s.profile;
    engine::Node& root = GetNode();
    const ChestGiftDataModel& chest = m_s.game.ChestGiftConfig;
    // The first chest has its own period; once it has been taken, the regular one applies.
    SetCount(root.FindDeep("BtnRewardChest"), profile.ChestCoinCount(),
             profile.IsTakeFirstChest() ? chest.GiftPeriod : chest.FirstGiftPeriod);
    const ChestContentBlockStep* step = m_s.game.GetCurrentChestContent();
    // Without a current step the period is 0, which makes SetCount hide the box instead of showing
    // "0/0".
    SetCount(root.FindDeep("BtnCollectionChest"), profile.ChestContentCount(), step ? step->LevelCount : 0);
}

void MenuHomeController::OnButtonDecorateScene() {
    m_s.sound.PlayButtonSound();
    ChangeTabView(0, false);
}

void MenuHomeController::OnButtonRewardChest() {
    m_s.sound.PlayButtonSound();
    engine::Localization& loc = m_s.engine.Loc();
    m_popups.CreateNotificationPopUp(
        loc.Text("REWARD_CHEST", "Reward Chest"),
        loc.Text("REWARD_CHEST_DESC", "Win levels to fill the chest: coins and a booster wait inside."));
}

void MenuHomeController::OnButtonCollectionChest() {
    m_s.sound.PlayButtonSound();
    ChangeTabView(2, false);
}

void MenuHomeController::OnButtonChangeTab(int index) {
    m_s.sound.PlayButtonSound();
    ChangeTabView(index, false);
}

void MenuHomeController::OnButtonDecorateSmall() {
    // On a completed map the small button unlocks through its own behaviour and returns before
    // this method's click sound. Otherwise it is a shortcut to the decorate tab.
    if (m_btnDecorate && m_btnDecorate->IsCompletedMap()) {
        m_btnDecorate->OnButtonUnlockMap();
        return;
    }
    m_s.sound.PlayButtonSound();
    ChangeTabView(0, false);
}

void MenuHomeController::OnButtonLuckyBoard() {
    m_s.sound.PlayButtonSound();
    // The lambda puts the behaviour on the pop-up's node. If no board comes back, the view update
    // is skipped.
    if (auto* board = m_popups.CreatePopUpWith<UIPopUpLuckyBoard>(
            POPUP_LUCKY_BOARD, PopUpAppearType::ScaleSmallToBig, 0.4f,
            [this](engine::Node& n) { n.AddBehaviour<UIPopUpLuckyBoard>(m_s); }))
        board->UpdateBoardView(this);
}

void MenuHomeController::OnButtonDaily() {
    m_s.sound.PlayButtonSound();
    m_popups.CreatePopUpWith<DailyLevelController>(
        DailyLevelController::TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f,
        [this](engine::Node& n) { n.AddBehaviour<DailyLevelController>(m_s); });
}

void MenuHomeController::ChangeTabView(int index, bool /*hasAnimation*/) {
    // The current index changes only when a slide ends, so a second request during a slide would
    // start from the page that is already leaving. Asking for the tab already shown does nothing.
    if (m_isTabMoving || index == m_currentTabIndex) return;
    // An index without a page is refused before the music or the lit button changes.
    if (index < 0 || index >= int(m_objTab.size())) return;
    // The decorate scene has its own music; the other tabs play the home's.
    m_s.sound.SetMusicTrack(index == 0 ? SoundManager::MUSIC_DECORATE : SoundManager::MUSIC_HOME);
    engine::Engine* e = GetEngine();
    engine::Node& current = *m_objTab[std::size_t(m_currentTabIndex)];
    engine::Node& next = *m_objTab[std::size_t(index)];
    if (m_currentTabIndex < int(m_btnChangeTab.size()))
        m_btnChangeTab[std::size_t(m_currentTabIndex)]->DeativeButton();
    if (index < int(m_btnChangeTab.size())) m_btnChangeTab[std::size_t(index)]->ActiveButton();
    m_isTabMoving = true;
    next.SetActive(true);
    // Going from tab 1 to 2 gives d = -1500: the new page starts at x = 1500 and the old one
    // leaves towards -1500. Going from 1 to 0 mirrors this.
    const float d = index < m_currentTabIndex ? TAB_DISTANCE : -TAB_DISTANCE;
    next.position.x = -d;
    // The closure runs after this method has returned. The reference to the old page stays usable
    // because it refers to the node, not to a local, and the index is copied. Until it runs,
    // CurrentTab() still reports the old tab.
    auto finish = [this, &current, index] {
        current.SetActive(false);
        m_isTabMoving = false;
        m_currentTabIndex = index;
    };
    // Without an engine there are no tweens, so both pages jump to their end positions and the
    // switch completes at once.
    if (!e) {
        next.position.x = 0;
        current.position.x = d;
        finish();
        return;
    }
    engine::Tweens::Move(*e, next, {0, next.position.y}, TIME_TAB_MOVE).SetEase("OutQuad");
    // Only the leaving page's tween carries the completion. Both tweens have the same duration, so
    // one callback is enough to end the slide.
    engine::Tweens::Move(*e, current, {d, current.position.y}, TIME_TAB_MOVE)
        .SetEase("OutQuad")
        .OnComplete(finish);
}

// Swells the button to 1.2 in 0.1 seconds and settles it back to 1 in 0.2.
void MenuHomeController::OnItemHitButton(engine::Node& button) {
    engine::Engine* e = GetEngine();
    if (!e) return;
    engine::Node* n = &button;
    auto seq = e->Tweens().CreateSequence(n);
    seq.Append(engine::Tweens::Scale(*e, button, 1.2f, 0.1f).SetEase("InQuad"));
    // Placed between the two scale steps, so the click is heard at the peak of the swell.
    seq.AppendCallback([this] { m_s.sound.PlaySound(SoundManager::ITEM_CLICK); });
    seq.Append(engine::Tweens::Scale(*e, button, 1.0f, 0.2f).SetEase("OutQuad"));
}

}  // namespace Brivane::Tessly

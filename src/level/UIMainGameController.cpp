// The in-game screen.
//
// Sections:
//   1. helpers: a node's text and texture
//   2. Awake, finding the parts, binding the buttons; OnEnable, OnDisable, Start
//   3. the level's label (LevelLabelTerm, LevelLabel)
//   4. themes and the stretched background (ThemeTemplate, StretchBackground, SetupThemes)
//   5. the booster bar: showing, hiding, finding a booster, pressing one, its information
//   6. the counters: coins shown and landing (ShowCoins, CoinsOwed, LandCoins), golden tiles
//   7. the end boards: continue, result
//   8. the buttons: settings, next level
#include "level/UIMainGameController.h"

#include <algorithm>
#include <cmath>

#include "board/TesslyConfig.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Click.h"
#include "framework/EventDispatcher.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpSetting.h"
#include "level/BoosterUse.h"
#include "level/MainGameController.h"
#include "level/UIButtonBooster.h"
#include "level/UIPopUpContinue.h"
#include "level/UIPopUpResult.h"
#include "profile/EarnedRewards.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Drives the in-game screen: level label, theme, booster bar, counters and end boards. Awake finds
// the nodes and binds the buttons, OnEnable subscribes to the event bus, and Start fills the
// screen and slides the bar in. The coin counter may lag behind the profile's balance: m_coinShown
// and m_coinsOnTheWay track what is displayed and what is still flying, and CoinsOwed is the rest.
// The end boards are created on first use and kept. Most nodes are optional, so a layout lacking
// one loses that part of the display.
void SetText(engine::Node* node, const std::string& text) {
    if (node && node->GetText()) node->GetText()->text = text;
}
void SetTexture(engine::Node* node, const std::string& texture) {
    if (node && node->GetImage()) node->GetImage()->texture = texture;
}
}  // namespace

void UIMainGameController::Awake() {
    FindParts();
    BindButton("OnButtonSetting", &UIMainGameController::OnButtonSetting);
    BindButton("OnButtonUndo", &UIMainGameController::OnButtonUndo);
    BindButton("OnButtonShuffle", &UIMainGameController::OnButtonShuffle);
    BindButton("OnButtonPop", &UIMainGameController::OnButtonPop);
    BindButton("OnButtonExtraSlot", &UIMainGameController::OnButtonExtraSlot);
    BindButton("OnButtonAutoSelect", &UIMainGameController::OnButtonAutoSelect);
    BindButton("OnButtonNextLevel", &UIMainGameController::OnButtonNextLevel);
}

// The game controller is taken from this node or, failing that, from the parent's subtree. Missing
// nodes stay null, and the methods that use them check for that.
void UIMainGameController::FindParts() {
    engine::Node& n = GetNode();
    m_gameController = n.GetBehaviour<MainGameController>();
    if (!m_gameController && n.Parent())
        m_gameController = n.Parent()->GetBehaviourInChildren<MainGameController>();
    m_tranCanvasTheme = n.FindDeep("ThemeCanvas");
    m_transBooster = n.FindDeep("BoosterBar");
    m_boardContinueSlot = n.FindDeep("BoardContinueSlot");
    m_boardResultSlot = n.FindDeep("BoardResultSlot");
    m_txtCoin = n.FindDeep("TxtCoin");
    m_txtGolden = n.FindDeep("TxtGolden");
    m_txtLevel = n.FindDeep("LevelLabel");
    m_objCoin = n.FindDeep("CoinBox");
    m_objGolden = n.FindDeep("GoldenBox");
    m_vfxTakeGolden = n.FindDeep("VfxTakeGolden");
    m_imgBoardItemHolder = n.FindDeep("HolderBoard");
    m_btnNextDebug = n.FindDeep("BtnNextDebug");
    if (m_transBooster)
        for (BoosterType type : ALL_BOOSTERS) {
            // The button's node name is built from the booster's Name, so renaming either one
            // alone leaves that booster without a button.
            const std::string name = std::string("Btn") + GetBoosterInfo(type).Name;
            if (engine::Node* b = m_transBooster->Find(name)) {
                UIButtonBooster* button = b->GetBehaviour<UIButtonBooster>();
                // Stored under the enum's numeric value, which GetBooster uses as the index. A
                // behaviour already on the node is kept.
                m_boosters[static_cast<int>(type)] =
                    button ? button : &b->AddBehaviour<UIButtonBooster>(m_services, type);
            }
        }
}

// Wraps a member function without arguments into the callable that BindClick takes.
void UIMainGameController::BindButton(const char* handler, void (UIMainGameController::*method)()) {
    engine::BindClick(GetNode(), handler, [this, method] { (this->*method)(); });
}

void UIMainGameController::OnEnable() {
    // Keeps a repeated enable from registering the handlers twice, which would count a golden tile
    // double.
    if (m_listening) return;
    m_listening = true;
    EventDispatcher& bus = m_services.bus;
    bus.RegisterListener(BVEventID::CoinChanged,
                         EventHandler::Bind<&UIMainGameController::DisPlayCoins>(this));
    bus.RegisterListener(BVEventInGame::ON_CHANGE_GOLDEN_VALUE,
                         EventHandler::Bind<&UIMainGameController::DisplayGoldens>(this));
    bus.RegisterListener(BVEventInGame::ON_DISPLAY_BOOSTER,
                         EventHandler::Bind<&UIMainGameController::DisplayBoosterInformation>(this));
}

// Mirrors OnEnable: a listener added there needs its removal here with the same event, method and
// object, or the bus would go on holding a handler bound to this screen.
void UIMainGameController::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    EventDispatcher& bus = m_services.bus;
    bus.RemoveListener(BVEventID::CoinChanged, EventHandler::Bind<&UIMainGameController::DisPlayCoins>(this));
    bus.RemoveListener(BVEventInGame::ON_CHANGE_GOLDEN_VALUE,
                       EventHandler::Bind<&UIMainGameController::DisplayGoldens>(this));
    bus.RemoveListener(BVEventInGame::ON_DISPLAY_BOOSTER,
                       EventHandler::Bind<&UIMainGameController::DisplayBoosterInformation>(this));
}

void UIMainGameController::Start() {
    m_services.loading.CloseLoadingScene();
    DisPlayCoins({});
    SetupThemes();
    if (m_txtLevel && m_txtLevel->GetText()) {
        auto [term, args] = LevelLabelTerm();
        // LevelLabel works out the term for itself, so moving term and args in the same call does
        // not affect it.
        m_txtLevel->GetText()->Bind(std::move(term), std::move(args), LevelLabel());
    }
    DisplayAllBoosters();
    if (m_transBooster) {
        // The resting height must be read before the bar is moved; ShowBooster and HideBooster
        // both measure from it.
        m_barRestY = m_transBooster->position.y;
        m_transBooster->position.y = m_barRestY - BAR_HIDDEN_OFFSET;
        ShowBooster();
    }
    if (m_btnNextDebug) m_btnNextDebug->SetActive(m_services.config.IsDebugMode);
}

// Daily mode gives a date, other play the level number. Month 3, day 14 becomes "DAY_DATE" with
// "@MONTH_OF_3" and "14". The month is clamped to 1..12, which also keeps LevelLabel's table index
// in range.
std::pair<std::string, std::vector<std::string>> UIMainGameController::LevelLabelTerm() const {
    if (m_services.game.IsPlayingDailyMode) {
        const auto& daily = m_services.profile.DailyDataModel();
        const int month = std::clamp(daily.CurrentMonth, 1, 12);
        return {"DAY_DATE", {"@MONTH_OF_" + std::to_string(month), std::to_string(daily.CurrentDay)}};
    }
    return {"LEVEL_N", {std::to_string(m_services.profile.Level())}};
}

// Builds the plain text from the same term, so the two cannot disagree about the mode. The month
// number is cut out of the argument: "@MONTH_OF_3" gives 3, hence table entry 2. A change to that
// prefix in LevelLabelTerm must be made here as well, or stoi would fail.
std::string UIMainGameController::LevelLabel() const {
    const auto [term, args] = LevelLabelTerm();
    if (term == "DAY_DATE") {
        const int month = std::stoi(args[0].substr(std::string_view("@MONTH_OF_").size()));
        return std::string(TesslyConfig::ArrayTextMonths[month - 1]) + " " + args[1];
    }
    return "Level " + args[0];
}

// Set 1 uses newThemeID and replaces an id outside 1..MaxNewThemeId with 1; other sets use
// currentThemeID, with anything below 2 becoming 1. For example, (1, 0, 5) gives
// "Prefabs/ThemesSet_1/bg_theme_1" and (0, 3, 5) gives "Prefabs/Themes/bg_theme_5". The second
// case has no upper limit; SetupThemes copes with a prefab that cannot be built.
std::string UIMainGameController::ThemeTemplate(int themeSet, int newThemeID, int currentThemeID) {
    if (themeSet == 1) {
        const int id = (newThemeID <= 0 || newThemeID > TesslyConfig::MaxNewThemeId) ? 1 : newThemeID;
        return "Prefabs/ThemesSet_" + std::to_string(themeSet) + "/bg_theme_" + std::to_string(id);
    }
    const int id = currentThemeID < 2 ? 1 : currentThemeID;
    return "Prefabs/Themes/bg_theme_" + std::to_string(id);
}

// Taking 1 off makes levels 1 to LEVELS_PER_STRETCH the first stretch, which keeps the plain
// texture. Later stretches add "_s1", "_s2" and so on, and after BACKGROUND_STRETCHES the cycle
// starts again. A level below 1 counts as 1.
std::string UIMainGameController::StretchBackground(const std::string& texture, int level) {
    const int stretch = (std::max(level, 1) - 1) / LEVELS_PER_STRETCH % BACKGROUND_STRETCHES;
    return stretch == 0 ? texture : texture + "_s" + std::to_string(stretch);
}

void UIMainGameController::SetupThemes() {
    const RemoteConfigDataModel& config = m_services.game.RemoteConfigData();
    const bool newSet = config.ThemeSet == 1;
    const std::string path =
        ThemeTemplate(config.ThemeSet, config.NewThemeID, m_services.profile.CurrentThemeID());
    const std::string& box = newSet ? m_newThemeBoxInfo : m_defaultBoxInfo;
    SetTexture(m_objCoin, box);
    SetTexture(m_objGolden, box);
    SetTexture(m_imgBoardItemHolder, newSet ? m_spriteBoardHolders[0] : m_defaultBoardHolder);
    engine::Engine* e = GetEngine();
    if (!e || !m_tranCanvasTheme) return;
    // Built before the old background is removed, so a failure leaves the default in place. The
    // box and holder textures above are set either way.
    std::unique_ptr<engine::Node> bg = e->Res().Instantiate(path);
    if (!bg) {
        engine::Log::Warning("[UIMainGameController] no theme background " + path + "; the default stays");
        return;
    }
    // The theme picks the palette; each stretch of levels shows its own variant of it.
    if (engine::Image* img = bg->GetImage()) {
        const std::string variant = StretchBackground(img->texture, m_services.profile.Level());
        // A variant is used only if its texture can be found; otherwise the theme's own picture
        // stays.
        if (variant != img->texture && e->Res().TexturePath(variant)) img->texture = variant;
    }
    for (const auto& c : m_tranCanvasTheme->Children()) c->Destroy();
    m_tranCanvasTheme->AddChild(std::move(bg)).Stretch();
}

// ---- booster bar ----

void UIMainGameController::ShowBooster() {
    engine::Engine* e = GetEngine();
    if (!e || !m_transBooster) return;
    engine::Node& bar = *m_transBooster;
    // Stops a slide still under way, so that showing and hiding do not pull the bar in two
    // directions.
    e->Tweens().Kill(&bar);
    const float x = bar.position.x;
    // The target comes from the stored resting height, not from the present one, so an interrupted
    // slide cannot shift where the bar ends up.
    const float rest = m_barRestY;
    engine::Tweens::Move(*e, bar, {x, rest + BAR_OVERSHOOT}, TIME_BOUNCE_LONG)
        .SetEase("OutQuad")
        .OnComplete([e, &bar, x, rest] {
            engine::Tweens::Move(*e, bar, {x, rest}, TIME_BOUNCE_SHORT).SetEase("InQuad");
        });
}

// The reverse of ShowBooster: a short rise to the overshoot, then the longer slide to the offset
// at which Start first placed the bar.
void UIMainGameController::HideBooster() {
    engine::Engine* e = GetEngine();
    if (!e || !m_transBooster) return;
    engine::Node& bar = *m_transBooster;
    e->Tweens().Kill(&bar);
    const float x = bar.position.x;
    const float rest = m_barRestY;
    engine::Tweens::Move(*e, bar, {x, rest + BAR_OVERSHOOT}, TIME_BOUNCE_SHORT)
        .SetEase("InQuad")
        .OnComplete([e, &bar, x, rest] {
            engine::Tweens::Move(*e, bar, {x, rest - BAR_HIDDEN_OFFSET}, TIME_BOUNCE_LONG).SetEase("OutQuad");
        });
}

// Null for a value outside 0..4 and for a booster whose button was not found in the bar.
UIButtonBooster* UIMainGameController::GetBooster(BoosterType type) const {
    const int i = static_cast<int>(type);
    return (i >= 0 && i < 5) ? m_boosters[i] : nullptr;
}

// Falls back to the button at index 0 when the wanted one is missing; null if that is missing too.
engine::Node* UIMainGameController::GetBoosterRectTransform(BoosterType type) const {
    UIButtonBooster* b = GetBooster(type);
    if (!b) b = m_boosters[0];
    return b ? &b->GetNode() : nullptr;
}

void UIMainGameController::DisplayAllBoosters() {
    for (BoosterType type : {BoosterType::Pop, BoosterType::Undo, BoosterType::Shuffle,
                             BoosterType::ExtraSlot, BoosterType::AutoSelect})
        if (UIButtonBooster* b = GetBooster(type)) b->DisplayBooster();
}

void UIMainGameController::PressBooster(BoosterType type) {
    if (UIButtonBooster* b = GetBooster(type)) b->Press(m_gameController);
}

void UIMainGameController::DisplayBoosterInformation(const EventParam& sender) {
    engine::Engine* e = GetEngine();
    // The pointer form of any_cast gives null instead of throwing, so an event that carries no
    // booster type skips the bounce and just refreshes the buttons.
    if (const auto* type = std::any_cast<BoosterType>(&sender); type && e)
        if (UIButtonBooster* b = GetBooster(*type)) {
            engine::Node& node = b->GetNode();
            e->Tweens().Kill(&node);
            // The callback gets the sound manager by pointer and so does not need this screen
            // itself.
            SoundManager* sound = &m_services.sound;
            engine::Tweens::Scale(*e, node, 1.2f, 0.1f).SetEase("InQuad").OnComplete([e, &node, sound] {
                sound->PlaySound(SoundManager::ITEM_CLICK);
                // Returns to a fixed 1.0, so a bounce cut short by a new event still ends at
                // normal size.
                engine::Tweens::Scale(*e, node, 1.0f, 0.2f).SetEase("OutQuad");
            });
        }
    DisplayAllBoosters();
}

// ---- counters ----

void UIMainGameController::DisPlayCoins(const EventParam&) {
    // While the counter is held, a change of balance is not displayed; the difference appears in
    // CoinsOwed instead.
    if (!m_coinsHeld) ShowCoins(m_services.profile.Coin());
}

void UIMainGameController::ShowCoins(int value) {
    m_coinShown = value;
    SetText(m_txtCoin, std::to_string(value));
}

// Coins in the balance that are neither displayed nor flying. With a balance of 150, 100 shown and
// 20 on the way, 30 are owed. If the balance falls below what is shown, the result is 0.
int UIMainGameController::CoinsOwed() const {
    return std::max(0, m_services.profile.Coin() - m_coinShown - m_coinsOnTheWay);
}

// Raises the counter by up to `amount`, with flying coins where possible and at once otherwise.
// Asking for 50 when 30 are owed lands 30, so the display cannot run ahead of the balance. `from`
// is read for its position before the flight and not used afterwards.
void UIMainGameController::LandCoins(engine::Node* from, int amount) {
    amount = std::min(amount, CoinsOwed());
    if (amount <= 0) return;
    engine::Engine* e = GetEngine();
    engine::Node* icon = m_objCoin ? m_objCoin->FindDeep("ImgCoin") : nullptr;
    engine::Node* layer = m_boardResultSlot;
    EarnedRewards& mailbox = m_services.profile.Earned();
    // A found icon implies that m_objCoin exists, which is why the last test may dereference it.
    if (!e || !from || !icon || !layer || !m_objCoin->ActiveInHierarchy()) {
        // Coins this screen shows are not flown in again at home; with the counter hidden
        // (a golden level) home flies them in.
        if (m_objCoin && m_objCoin->ActiveInHierarchy()) mailbox.Settle(EarnedRewards::Kind::Coin, amount);
        ShowCoins(m_coinShown + amount);
        return;
    }
    // A handful of coins burst from the reward, then land one after another; each adds its
    // share, the last ending on the total.
    constexpr int kCoins = 6;
    // The coins are children of the layer, so both ends of the flight are converted to its local
    // coordinates.
    const engine::Vec2 start = layer->WorldToLocal(from->WorldPosition());
    const engine::Vec2 target = layer->WorldToLocal(icon->WorldPosition());
    // Reserved before any coin lands, so a second call made during the flight cannot claim the
    // same coins.
    m_coinsOnTheWay += amount;
    for (int i = 0; i < kCoins; ++i) {
        // The last coin takes the remainder: 20 splits into five shares of 3 and one of 5. An
        // amount of 4 gives five coins worth 0 and a last one worth 4.
        const int share = amount / kCoins + (i == kCoins - 1 ? amount % kCoins : 0);
        engine::Node& c = layer->CreateChild("FlyCoin");
        c.size = {80, 80};
        engine::Image& img = c.AddImage();
        img.texture = "Textures/UI/coin";
        // Keeps the flying coins from catching taps meant for the board beneath them.
        img.raycastTarget = false;
        c.position = start;
        c.scale = {0.4f, 0.4f};
        ++m_coinsFlying;
        // Spaces the six coins 60 degrees apart on a circle of radius 90 around the start.
        const float angle = 6.2831853f * float(i) / kCoins;
        const engine::Vec2 burst = start + engine::Vec2{std::cos(angle), std::sin(angle)} * 90.0f;
        auto seq = e->Tweens().CreateSequence(&c);
        seq.Append(engine::Tweens::Move(*e, c, burst, 0.2f).SetEase("OutQuad"));
        // The growing pause staggers the landings: the first coin arrives after 0.7 s and the last
        // after 0.95 s.
        seq.AppendInterval(0.1f + 0.05f * float(i));
        seq.Append(engine::Tweens::Move(*e, c, target, 0.4f).SetEase("InQuad"));
        seq.AppendCallback([this, e, &c, share, &mailbox] {
            // The share leaves the flying total and joins the shown one in the same step, so
            // CoinsOwed stays the same: 150 - 100 - 20 and, after a share of 3, 150 - 103 - 17 are
            // both 30.
            m_coinsOnTheWay -= share;
            --m_coinsFlying;
            ShowCoins(m_coinShown + share);
            mailbox.Settle(EarnedRewards::Kind::Coin, share);  // landed here, so not again at home
            m_services.sound.PlaySound(SoundManager::REWARD_LAND);
            if (m_objCoin) {
                engine::Node& box = *m_objCoin;
                engine::Tweens::Scale(*e, box, 1.12f, 0.06f).OnComplete([e, &box] {
                    engine::Tweens::Scale(*e, box, 1.0f, 0.12f).SetEase("OutQuad");
                });
            }
            c.Destroy();
        });
        engine::Tweens::Scale(*e, c, 1.0f, 0.3f).SetEase("OutBack");
    }
}

// Swaps the coin counter for the golden one, or back.
void UIMainGameController::IsGoldenLevel(bool isGoldenMode) {
    if (m_objCoin) m_objCoin->SetActive(!isGoldenMode);
    // The counter opens on the whole balance, coins still waiting for home among them: they
    // have been shown.
    if (!isGoldenMode && m_objCoin && !m_coinsHeld)
        m_services.profile.Earned().Take(EarnedRewards::Kind::Coin);
    if (m_objGolden) m_objGolden->SetActive(isGoldenMode);
    // A parameter that holds a value resets the count. The 0 itself is not read; an empty
    // parameter would add one instead.
    if (isGoldenMode) DisplayGoldens(EventParam{0});
}

// An event without a value means one more golden tile; one with a value starts again from 0. After
// a reset, three empty events show 3 out of the maximum, which is 0 if there is no game
// controller. The effects play on a reset too.
void UIMainGameController::DisplayGoldens(const EventParam& sender) {
    m_currentGoldValue = sender.has_value() ? 0 : m_currentGoldValue + 1;
    const int max = m_gameController ? m_gameController->MaxGoldenValue() : 0;
    SetText(m_txtGolden, std::to_string(m_currentGoldValue) + "/" + std::to_string(max));
    engine::Engine* e = GetEngine();
    if (!e) return;
    if (m_vfxTakeGolden) {
        m_vfxTakeGolden->SetActive(true);
        m_vfxTakeGolden->opacity = 1;
        m_vfxTakeGolden->scale = {0.6f, 0.6f};
        engine::Tweens::Scale(*e, *m_vfxTakeGolden, 1.4f, 0.4f).SetEase("OutQuad");
        engine::Tweens::Fade(*e, *m_vfxTakeGolden, 0.0f, 0.4f);
    }
    if (m_objGolden) {
        // Back to normal size first, so that quick pickups do not punch from a half-finished
        // scale.
        m_objGolden->scale = {1, 1};
        engine::Tweens::PunchScale(*e, *m_objGolden, {0.2f, 0.2f}, 0.2f, 10, 1.0f);
    }
}

// ---- end boards ----

void UIMainGameController::ShowBoardContinue() {
    engine::Engine* e = GetEngine();
    if (!m_boardContinue && e && m_boardContinueSlot)
        m_boardContinue = UIPopUpContinue::Create(m_services, m_popups, *m_boardContinueSlot);
    if (!m_boardContinue) {
        engine::Log::Error("[UIMainGameController] the continue board cannot be shown");
        return;
    }
    m_boardContinue->GetNode().SetActive(true);
    m_boardContinue->Setup(this);
}

// Hides the board without destroying it, so ShowBoardContinue can reuse it, and then lets the game
// controller resume play.
void UIMainGameController::ContinueGame() {
    if (m_boardContinue) m_boardContinue->GetNode().SetActive(false);
    if (m_gameController) m_gameController->OnPlayOnLevel();
}

// The booster bar slides away even if the board cannot be created; in that case grantBonus is
// dropped without being called.
void UIMainGameController::ShowBoardResult(const WinOutcome& outcome,
                                           std::function<void(WinBonus)> grantBonus) {
    HideBooster();
    engine::Engine* e = GetEngine();
    if (!m_boardResult && e && m_boardResultSlot)
        m_boardResult = UIPopUpResult::Create(m_services, m_popups, *m_boardResultSlot);
    if (m_boardResult) {
        m_boardResult->GetNode().SetActive(true);
        // The counter is handed over before Setup, so it is already in place when the outcome is
        // filled in.
        m_boardResult->SetCoinCounter(this);
        m_boardResult->Setup(outcome, std::move(grantBonus));
    } else {
        engine::Log::Error("[UIMainGameController] the result board cannot be shown");
    }
}

// ---- buttons ----

void UIMainGameController::OnButtonSetting() {
    m_services.sound.PlayButtonSound();
    if (m_popups)
        if (auto* setting = m_popups->CreatePopUp<UIPopUpSetting>(
                SETTING_PREFAB, PopUpAppearType::ScaleSmallToBig, 0.4f, {0, 0}, true, true, false))
            setting->Setup(true);
}

// The level is raised and the save requested before PlayGame, so the profile already holds the new
// level when the next game starts.
void UIMainGameController::OnButtonNextLevel() {
    m_services.profile.SetLevel(m_services.profile.Level() + 1);
    m_services.profile.SaveLocalUserData(true);
    m_services.sound.PlayButtonSound();
    m_services.game.PlayGame("next");
}

}  // namespace Brivane::Tessly

// Popup creation, reuse, ordering, appearance and the shared backdrop.
//
// Sections:
//   1. the built-in controllers, the button sound
//   2. attaching to a screen (Attach), Awake, OnDestroy, TargetScale
//   3. creating a popup: from a template or a path, reusing one (CreateFrom)
//   4. ordering: the gone forgotten, covering and uncovering, the frame update
//   5. appearance (Appear), closing (DisablePopUp, CloseNewestPopUp)
//   6. the shared backdrop, the popups shown and covered, whether one holds advertisements back
//   7. the common popups: notification, life refill, coins
#include "framework/UIPopUpManager.h"

#include <algorithm>
#include <map>

#include "engine/EngineCore.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "framework/Common.h"
#include "framework/PopupCatalog.h"
#include "framework/SoundManager.h"
#include "framework/UIExtensions.h"
#include "framework/UIPopUpNotification.h"
#include "framework/UIPopUpRateUs.h"
#include "framework/UIPopUpSetting.h"
#include "framework/UIPopUpUpdateGame.h"

namespace Brivane {
namespace {
// Creates popups from templates, keeps each instance for reuse and decides which open one is
// visible. Every creation call ends in CreateFrom, which finds or builds the instance, moves it to
// the front of m_listPopUp, covers the other open ones and starts its entrance. DisablePopUp
// reverses this by hiding the popup, bringing back the newest covered one and dropping the
// backdrop once nothing is open. The layer nodes own the popups while both lists hold plain
// pointers, so ForgetGone must run before stored pointers are followed if a popup may have been
// destroyed elsewhere.
constexpr std::string_view kTag = "[UIPopUpManager]";
constexpr std::string_view kLifeRefill = "Prefabs/UI_PopUp_LifeRefill";
constexpr std::string_view kAdsCoin = "Prefabs/UI_PopUp_AdsCoin";

// Looks at direct children and compares addresses without reading `n`, so `n` may point to a
// destroyed node. A missing layer has no children.
bool IsChildOf(const engine::Node* layer, const engine::Node* n) {
    if (!layer) return false;
    for (const auto& c : layer->Children())
        if (c.get() == n) return true;
    return false;
}
}  // namespace

// An unknown name adds nothing; CreateFrom then falls back to a plain UIPopUp.
void UIPopUpManager::AddBuiltInController(const std::string& templateName, engine::Node& instance) {
    if (templateName == "UI_PopUp_Setting")
        instance.AddBehaviour<UIPopUpSetting>(m_services);
    else if (templateName == "UI_PopUp_Notification")
        instance.AddBehaviour<UIPopUpNotification>();
    else if (templateName == "UI_PopUp_RateUs")
        instance.AddBehaviour<UIPopUpRateUs>(m_services);
    else if (templateName == "UI_PopUp_UpdateGame")
        instance.AddBehaviour<UIPopUpUpdateGame>(m_services);
}

void UIPopUpManager::PlayButtonSound() {
    m_services.sound.PlayButtonSound();
}

UIPopUpManager* UIPopUpManager::Attach(engine::Node& screenRoot, const PopupServices& services) {
    // A screen is often built before its scene goes live: its engine is the services' one.
    std::unique_ptr<engine::Node> canvas = services.engine.Res().Instantiate(kCanvasPrefab);
    if (!canvas) {
        Common::LogErrorTag(kTag, "no popup layer template; building a bare one");
        canvas = std::make_unique<engine::Node>("UI_PopUpCanvas");
        // Awake finds the layers by these exact names, and their order of creation sets what draws
        // over what.
        canvas->CreateChild("BoardFull").Stretch();
        engine::Node& bg = canvas->CreateChild("BlackBG");
        bg.Stretch();
        bg.AddImage().color = {0, 0, 0, 0.7f};
        bg.SetActive(false);
        canvas->CreateChild("Parent").Stretch();
    }
    canvas->Stretch();
    engine::Node& node = screenRoot.AddChild(std::move(canvas));
    return &node.AddBehaviour<UIPopUpManager>(services);
}

void UIPopUpManager::Awake() {
    PopupCanvas = &GetNode();
    m_objBlackBG = GetNode().Find("BlackBG");
    m_tranParent = GetNode().Find("Parent");
    m_tranBoardFull = GetNode().Find("BoardFull");
    // The fallbacks build on each other, so their order matters: a missing "Parent" becomes the
    // manager's own node, and a missing "BoardFull" then becomes whatever "Parent" resolved to. A
    // missing backdrop stays null and is tested at each use.
    if (!m_tranParent) m_tranParent = &GetNode();
    if (!m_tranBoardFull) m_tranBoardFull = m_tranParent;
    if (m_objBlackBG) m_objBlackBG->SetActive(false);
}

void UIPopUpManager::OnDestroy() {}

float UIPopUpManager::TargetScale() const {
    engine::Engine* e = GetEngine();
    if (!e) return 1.0f;
    engine::Vec2 screen = e->ScreenSize();
    return UIExtensions::GetScaleFactor(screen.x, screen.y, m_targetScreenWidth, m_targetScreenHeight, 1.0f);
}

engine::Node* UIPopUpManager::CreatePopUpFromTemplate(const nlohmann::json& popupTemplate,
                                                      PopUpAppearType appearType, float timeAnimationAppear,
                                                      engine::Vec2 newPos, bool keepScale, bool hasBlackBG,
                                                      bool isBoardFull) {
    // The empty function leaves the choice of controller to the catalog and then to the built-in
    // ones.
    return CreateFrom(popupTemplate, appearType, timeAnimationAppear, newPos, keepScale, hasBlackBG,
                      isBoardFull, {});
}

engine::Node* UIPopUpManager::CreatePopUp(std::string_view path, PopUpAppearType appearType,
                                          float timeAnimationAppear, engine::Vec2 newPos, bool keepScale,
                                          bool hasBlackBG, bool isBoardFull) {
    return Create(path, appearType, timeAnimationAppear, newPos, keepScale, hasBlackBG, isBoardFull, {});
}

engine::Node* UIPopUpManager::Create(std::string_view path, PopUpAppearType appearType, float time,
                                     engine::Vec2 newPos, bool keepScale, bool hasBlackBG, bool isBoardFull,
                                     const std::function<void(engine::Node&)>& addController) {
    engine::Engine* e = GetEngine();
    const nlohmann::json* description = e ? e->Res().PrefabJson(path) : nullptr;
    if (!description) {
        Common::LogErrorTag(kTag, Common::Format("no popup template {0}", path));
        return nullptr;
    }
    return CreateFrom(*description, appearType, time, newPos, keepScale, hasBlackBG, isBoardFull,
                      addController);
}

engine::Node* UIPopUpManager::CreateFrom(const nlohmann::json& popupTemplate, PopUpAppearType appearType,
                                         float time, engine::Vec2 newPos, bool keepScale, bool hasBlackBG,
                                         bool isBoardFull,
                                         const std::function<void(engine::Node&)>& addController) {
    engine::Engine* e = GetEngine();
    if (!e) return nullptr;
    // The name is the key for reuse: a second request with the same name gets the existing
    // instance, and templates without one share "PopUp".
    const std::string name = popupTemplate.value("name", std::string("PopUp"));
    // The backdrop is only ever switched on here; opening a popup without one leaves a backdrop
    // already showing in place.
    if (hasBlackBG && m_objBlackBG && !m_objBlackBG->ActiveSelf()) m_objBlackBG->SetActive(true);

    // Must come before the search, which reads each stored node's name.
    ForgetGone();

    engine::Node* popup = nullptr;
    auto found = std::find_if(m_listPopUp.begin(), m_listPopUp.end(),
                              [&](engine::Node* n) { return n->Name() == name; });
    // A reused popup moves to the front, so reopening C in [A, B, C] gives [C, A, B]. It keeps its
    // layer, resting scale and controller; keepScale, isBoardFull and addController matter only
    // for a new instance.
    if (found != m_listPopUp.end()) {
        popup = *found;
        m_listPopUp.erase(found);
        m_listPopUp.insert(m_listPopUp.begin(), popup);
    } else {
        std::unique_ptr<engine::Node> made = e->Res().Build(popupTemplate);
        if (!made) return nullptr;
        made->SetName(name);
        const float target = TargetScale();
        made->scale = keepScale ? engine::Vec2{1, 1} : engine::Vec2{target, target};
        // A controller built into the template wins, then the caller's function, then the catalog,
        // then the built-in ones. The plain UIPopUp added below guarantees that the controller
        // pointer is valid.
        if (!made->GetBehaviour<UIPopUp>()) {
            if (addController)
                addController(*made);
            else if (!m_services.catalog.AddController(name, *made))
                AddBuiltInController(name, *made);
        }
        if (!made->GetBehaviour<UIPopUp>()) made->AddBehaviour<UIPopUp>();
        UIPopUp* controller = made->GetBehaviour<UIPopUp>();
        controller->SetManager(this);
        controller->SetRestScale(made->scale);
        // Stays inactive while it joins the layer, so it is first shown by SetActive(true) below,
        // with its manager and resting scale already set.
        made->SetActive(false);
        popup = &(isBoardFull ? m_tranBoardFull : m_tranParent)->AddChild(std::move(made));
        m_listPopUp.insert(m_listPopUp.begin(), popup);
    }
    // Popups that were closed are inactive and are left out; covering them would wrongly queue
    // them to come back.
    for (engine::Node* n : m_listPopUp)
        if (n != popup && n->ActiveSelf()) Cover(*n);
    // A reopened popup may itself be covered. If B covers A and A is requested again, B is covered
    // above and A returns here at full opacity, without a fade.
    Uncover(*popup, false);
    // Puts it on top within its own layer only; a board popup still lies below the backdrop and
    // the ordinary popups.
    popup->SetAsLastSibling();
    popup->SetActive(true);
    Appear(*popup, appearType, time, newPos);
    return popup;
}

// A popup counts as gone when it is no longer a direct child of either layer, so one moved
// elsewhere in the tree is dropped too.
void UIPopUpManager::ForgetGone() {
    // A popup destroyed by someone else leaves the lists (pointers are compared, never followed).
    auto gone = [this](engine::Node* n) {
        return !IsChildOf(m_tranParent, n) && !IsChildOf(m_tranBoardFull, n);
    };
    std::erase_if(m_listPopUp, gone);
    std::erase_if(m_covered, gone);
}

bool UIPopUpManager::IsCovered(const engine::Node* popup) const {
    return std::find(m_covered.begin(), m_covered.end(), popup) != m_covered.end();
}

void UIPopUpManager::Cover(engine::Node& popup) {
    // Keeps one entry per popup. The popup stays active, so IsAnyPopupActive still counts it and
    // the backdrop remains.
    if (IsCovered(&popup)) return;
    m_covered.push_back(&popup);
    popup.opacity = 0;  // unseen, and the pointer passes it by
}

void UIPopUpManager::Uncover(engine::Node& popup, bool animate) {
    if (!IsCovered(&popup)) return;
    std::erase(m_covered, &popup);
    engine::Engine* e = animate ? GetEngine() : nullptr;
    if (!e) {
        popup.opacity = 1;
        return;
    }
    // Starts just above zero because zero is the covered state, in which the pointer passes the
    // popup by.
    popup.opacity = 0.01f;
    engine::Tweens::Fade(*e, popup, 1, TIME_UNCOVER).SetEase("OutQuad");
}

// Brings back at most one popup, and only when no other is visible. With C closed and B and A
// covered in [C, B, A], B fades in and A stays covered.
void UIPopUpManager::UncoverNewest() {
    ForgetGone();
    if (!ShownPopupNames().empty()) return;
    for (engine::Node* n : m_listPopUp)
        if (n->ActiveSelf() && IsCovered(n)) {
            Uncover(*n, true);
            return;
        }
}

void UIPopUpManager::Update(float) {
    // A popup hidden by other means than closing it lets the one under it come back too.
    if (!m_covered.empty()) UncoverNewest();
}

// Needs a live engine, which CreateFrom has checked. Each case sets the starting pose at once and
// leaves the rest to tweens lasting `time`; None keeps the current position.
void UIPopUpManager::Appear(engine::Node& popup, PopUpAppearType appearType, float time,
                            engine::Vec2 newPos) {
    engine::Engine& e = *GetEngine();
    // A popup reopened while it was still coming in starts again from its resting place.
    e.Tweens().Kill(&popup);
    // Resets the scale after the tweens are killed, since a running one would overwrite it.
    // ScaleSmallToBig takes its goal from this value: a popup with resting scale 1 caught at 0.85
    // would otherwise settle at 0.85 instead of growing from 0.7 to 1.
    if (UIPopUp* controller = popup.GetBehaviour<UIPopUp>()) popup.scale = controller->RestScale();
    switch (appearType) {
        case PopUpAppearType::None:
            break;
        case PopUpAppearType::MoveDownToUp:
            popup.position = {0, -1000};
            engine::Tweens::Move(e, popup, {0, 0}, time).SetEase("OutQuad");
            break;
        case PopUpAppearType::MoveUpToDown:
            popup.position = {0, 1500};
            engine::Tweens::Move(e, popup, {0, 0}, time).SetEase("OutQuad");
            break;
        case PopUpAppearType::ScaleSmallToBig: {
            engine::Vec2 s = popup.scale;
            popup.scale = s * 0.7f;
            engine::Tweens::Scale(e, popup, s, time).SetEase("OutQuad");
            break;
        }
        // The one case that reads newPos, as a world position. The popup grows from 0.2 there
        // while travelling to the world origin, and the equal time and ease make both motions end
        // together.
        case PopUpAppearType::ScaleFromButton: {
            const float target = TargetScale();
            popup.SetWorldPosition(newPos);
            popup.scale = {0.2f, 0.2f};
            engine::Tweens::Scale(e, popup, {target, target}, time).SetEase("InOutQuad");
            engine::Tweens::MoveWorld(e, popup, {0, 0}, time).SetEase("InOutQuad");
            break;
        }
    }
}

// Hiding must come first, because UncoverNewest does nothing while a popup is visible. With B over
// A, closing B fades A in and keeps the backdrop; closing A then removes it. A node not on the
// list is not hidden.
void UIPopUpManager::DisablePopUp(engine::Node& popup) {
    if (std::find(m_listPopUp.begin(), m_listPopUp.end(), &popup) != m_listPopUp.end()) {
        popup.SetActive(false);
        if (IsCovered(&popup)) Uncover(popup, false);  // it opens seen next time
    }
    UncoverNewest();
    if (!IsAnyPopupActive()) DisableBlackImage();
}

// Closes one popup per call through its own ClosePopUp, so overrides apply, silently and flagged
// as a back-button close. The loop must end after that call, as closing can remove entries from
// the list being walked.
void UIPopUpManager::CloseNewestPopUp() {
    for (engine::Node* n : m_listPopUp)
        if (n->ActiveSelf()) {
            if (UIPopUp* controller = n->GetBehaviour<UIPopUp>()) controller->ClosePopUp(false, true);
            return;
        }
}

// Covered popups count, as they are still active.
bool UIPopUpManager::IsAnyPopupActive() const {
    return std::any_of(m_listPopUp.begin(), m_listPopUp.end(),
                       [](engine::Node* n) { return n->ActiveSelf(); });
}

void UIPopUpManager::DisableBlackImage() {
    if (m_objBlackBG && m_objBlackBG->ActiveSelf()) m_objBlackBG->SetActive(false);
}

bool UIPopUpManager::IsBlackBGShown() const {
    return m_objBlackBG && m_objBlackBG->ActiveSelf();
}

std::vector<std::string> UIPopUpManager::ShownPopupNames() const {
    std::vector<std::string> names;
    // Together with CoveredPopupNames this splits the open popups in two: each is in exactly one
    // of the lists.
    for (engine::Node* n : m_listPopUp)
        if (n->ActiveSelf() && !IsCovered(n)) names.push_back(n->Name());
    return names;
}

std::vector<std::string> UIPopUpManager::CoveredPopupNames() const {
    std::vector<std::string> names;
    for (engine::Node* n : m_listPopUp)
        if (n->ActiveSelf() && IsCovered(n)) names.push_back(n->Name());
    return names;
}

// Covered popups are asked too, so one that holds advertisements back keeps doing so while another
// lies over it.
bool UIPopUpManager::IsHoldingAds() const {
    for (engine::Node* n : m_listPopUp)
        if (n->ActiveSelf())
            if (auto* popup = n->GetBehaviour<UIPopUp>(); popup && popup->HoldsAds()) return true;
    return false;
}

void UIPopUpManager::CreateNotificationPopUp(const std::string& title, const std::string& description,
                                             std::function<void()> action) {
    if (m_prefBoardNotify.empty()) return;
    engine::Engine* e = GetEngine();
    // Testing for the template first makes a screen without one skip the notification quietly;
    // Create would log an error.
    if (!e || !e->Res().PrefabJson(m_prefBoardNotify)) return;
    auto* popup = CreatePopUp<UIPopUpNotification>(m_prefBoardNotify, PopUpAppearType::ScaleSmallToBig, 0.4f,
                                                   {}, true, true, false);
    // The same instance serves every notification, so its texts and action are set on each call,
    // after it has been shown.
    if (popup) popup->SetUp(title, description, std::move(action));
}

// Passes no controller function, so the catalog gets to supply one when the instance is first
// built. The location is handed over at every opening because the instance is reused.
void UIPopUpManager::CreatePopupLifeRefill(const std::string& location) {
    engine::Node* popup =
        CreatePopUp(kLifeRefill, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, true, true, false);
    if (popup) m_services.catalog.SetupRewardPopup(*popup, location);
}

void UIPopUpManager::CreatePopupCoin(const std::string& location) {
    engine::Node* popup =
        CreatePopUp(kAdsCoin, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, true, true, false);
    // Null when the template is missing or could not be built; the setup is then skipped.
    if (popup) m_services.catalog.SetupRewardPopup(*popup, location);
}

}  // namespace Brivane

// One per screen, on the screen's popup layer: creates popups from their templates,
// keeps one instance per template for the life of the screen (closing only hides
// it), orders them newest first and owns the shared dark backdrop shown behind them.
// One dialog shows at a time: a popup opened over others covers them (they stay open but
// unseen and untouchable) and the newest covered one comes back when the one over it closes.
//
// The layer is a node with three children, bottom to top: "BoardFull" (popups that
// cover the board area), "BlackBG" (the backdrop) and "Parent" (ordinary popups).
// Attach() builds it from "Prefabs/Common/UI_PopUpCanvas" on a screen root. The manager
// and the framework's popups get what they use from the session's PopupServices; a
// template opened by path alone gets its controller from the session's PopupCatalog.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"
#include "framework/PopUpAppearType.h"
#include "framework/PopupServices.h"
#include "framework/UIPopUp.h"

namespace Brivane {

class UIPopUpNotification;

class UIPopUpManager : public engine::Behaviour {
  public:
    static constexpr float m_targetScreenHeight = 1920.0f;
    static constexpr float m_targetScreenWidth = 1080.0f;
    static constexpr std::string_view kCanvasPrefab = "Prefabs/Common/UI_PopUpCanvas";
    static constexpr std::string_view kNotificationPrefab = "Prefabs/UI_PopUp_Notification";

    // Builds the popup layer as the last child of `screenRoot` and returns its manager.
    static UIPopUpManager* Attach(engine::Node& screenRoot, const PopupServices& services);

    explicit UIPopUpManager(const PopupServices& services) : m_services(services) {}
    const PopupServices& Services() const { return m_services; }

    void Awake() override;
    void OnDestroy() override;

    // From a template description (a prefab's JSON) or a resource path.
    engine::Node* CreatePopUpFromTemplate(const nlohmann::json& popupTemplate, PopUpAppearType appearType,
                                          float timeAnimationAppear, engine::Vec2 newPos = {},
                                          bool keepScale = true, bool hasBlackBG = true,
                                          bool isBoardFull = false);
    engine::Node* CreatePopUp(std::string_view path, PopUpAppearType appearType, float timeAnimationAppear,
                              engine::Vec2 newPos = {}, bool keepScale = true, bool hasBlackBG = true,
                              bool isBoardFull = false);
    // Typed: the popup's controller of kind T (added to a fresh instance that has none;
    // a controller made from the popup services gets this manager's).
    template <class T>
    T* CreatePopUp(std::string_view path, PopUpAppearType appearType, float timeAnimationAppear,
                   engine::Vec2 newPos = {}, bool keepScale = true, bool hasBlackBG = true,
                   bool isBoardFull = false) {
        engine::Node* n = Create(path, appearType, timeAnimationAppear, newPos, keepScale, hasBlackBG,
                                 isBoardFull, [this](engine::Node& node) {
                                     if constexpr (std::is_constructible_v<T, const PopupServices&>)
                                         node.AddBehaviour<T>(m_services);
                                     else
                                         node.AddBehaviour<T>();
                                 });
        return n ? n->GetBehaviour<T>() : nullptr;
    }

    // Typed, for a controller made with what it needs: `add` puts the controller on a fresh
    // instance that has none, e.g. [&](engine::Node& n) { n.AddBehaviour<T>(profile, sound); }.
    template <class T>
    T* CreatePopUpWith(std::string_view path, PopUpAppearType appearType, float timeAnimationAppear,
                       const std::function<void(engine::Node&)>& add, engine::Vec2 newPos = {},
                       bool keepScale = true, bool hasBlackBG = true, bool isBoardFull = false) {
        engine::Node* n =
            Create(path, appearType, timeAnimationAppear, newPos, keepScale, hasBlackBG, isBoardFull, add);
        return n ? n->GetBehaviour<T>() : nullptr;
    }
    void DisablePopUp(engine::Node& popup);
    void CloseNewestPopUp();
    bool IsAnyPopupActive() const;
    void DisableBlackImage();

    void CreateNotificationPopUp(const std::string& title, const std::string& description,
                                 std::function<void()> action = {});
    // The two reward popups; their controllers and their Setup(location) come from the
    // session's popup catalog.
    void CreatePopupLifeRefill(const std::string& location);
    void CreatePopupCoin(const std::string& location);

    void PlayButtonSound();

    // Names of the shown popups, newest first (open and not covered by a newer one).
    std::vector<std::string> ShownPopupNames() const;
    // Names of the open popups a newer one covers, newest first.
    std::vector<std::string> CoveredPopupNames() const;
    bool IsCovered(const engine::Node* popup) const;
    void Update(float deltaTime) override;
    static constexpr float TIME_UNCOVER = 0.2f;
    // A shown popup holds back advertisements (a tutorial).
    bool IsHoldingAds() const;
    const std::vector<engine::Node*>& Popups() const { return m_listPopUp; }
    engine::Node* BlackBG() const { return m_objBlackBG; }
    bool IsBlackBGShown() const;
    // The notification template; empty = no notification popup on this screen.
    std::string m_prefBoardNotify{kNotificationPrefab};

  private:
    engine::Node* Create(std::string_view path, PopUpAppearType appearType, float time, engine::Vec2 newPos,
                         bool keepScale, bool hasBlackBG, bool isBoardFull,
                         const std::function<void(engine::Node&)>& addController);
    engine::Node* CreateFrom(const nlohmann::json& popupTemplate, PopUpAppearType appearType, float time,
                             engine::Vec2 newPos, bool keepScale, bool hasBlackBG, bool isBoardFull,
                             const std::function<void(engine::Node&)>& addController);
    void Appear(engine::Node& popup, PopUpAppearType appearType, float time, engine::Vec2 newPos);
    float TargetScale() const;
    void Cover(engine::Node& popup);
    void Uncover(engine::Node& popup, bool animate);
    void ForgetGone();
    // With nothing shown, the newest covered popup that is still open comes back.
    void UncoverNewest();
    // The framework's own popups, for a template opened by path alone that the catalog
    // does not know.
    void AddBuiltInController(const std::string& templateName, engine::Node& instance);

    PopupServices m_services;

    engine::Node* PopupCanvas = nullptr;
    engine::Node* m_objBlackBG = nullptr;
    engine::Node* m_tranParent = nullptr;
    engine::Node* m_tranBoardFull = nullptr;
    std::vector<engine::Node*> m_listPopUp;  // newest first
    std::vector<engine::Node*> m_covered;    // open, under a newer popup
};

}  // namespace Brivane

// Popup base: button binding by handler name, show and close.
#include "framework/UIPopUp.h"

#include "engine/scene/Node.h"
#include "engine/ui/Click.h"
#include "framework/UIPopUpManager.h"

namespace Brivane {
namespace {
// Walks a popup's node tree depth first to find buttons by handler name, and ties them to the
// controller's methods. Awake does the binding once, OnEnable redraws and then reports each
// showing, and ClosePopUp hands hiding over to the manager.
void Collect(engine::Node& node, std::string_view handler, std::vector<engine::Node*>& out) {
    if (engine::PointerReceiver* p = node.GetPointer(); p && p->handler == handler) out.push_back(&node);
    for (const auto& child : node.Children()) Collect(*child, handler, out);
}
}  // namespace

void UIPopUp::Awake() {
    std::vector<engine::Node*> close;
    Collect(GetNode(), "OnButtonClosePopUp", close);
    m_btnClosePopUp = close.empty() ? nullptr : close.front();
    BindButton("OnButtonClosePopUp", [this] { OnButtonClosePopUp(); });
    // Runs after the base has bound its close button, so overrides add to a popup that can already
    // be closed.
    BindButtons();
}

void UIPopUp::OnEnable() {
    UpdateView();
    TrackingShowPopup();
}

UIPopUpManager* UIPopUp::Manager() const {
    return m_manager;
}

void UIPopUp::ClosePopUp(bool hasSound, bool /*closeByButtonBack*/) {
    if (UIPopUpManager* manager = Manager()) {
        if (hasSound) manager->PlayButtonSound();
        manager->DisablePopUp(GetNode());
    }
    // Hiding leaves the node and this controller alive, so tracking can still run here. Without a
    // manager it is all that happens.
    TrackingClosePopup();
}

int UIPopUp::BindButton(std::string_view handler, std::function<void()> fn) {
    return engine::BindClick(GetNode(), handler, fn);
}

engine::Node* UIPopUp::FindPart(std::string_view name) const {
    return GetNode().FindDeep(name);
}

}  // namespace Brivane

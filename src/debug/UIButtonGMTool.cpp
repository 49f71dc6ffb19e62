// The debug-panel button.
#include "debug/UIButtonGMTool.h"

#include "config/BVGameConfig.h"
#include "debug/Tessly_GMTool.h"
#include "engine/scene/Node.h"
#include "framework/Common.h"
#include "framework/UIPopUpManager.h"

namespace Brivane::Tessly {

// Ties a node's click to the debug panel, with the debug flag as the gate. Awake routes clicks to
// OnButtonGMTool, which hands the button's own services, popups and template to the static
// OpenPanel, while OnEnable hides the node when the flag is off.
void UIButtonGMTool::Awake() {
    engine::Node& node = GetNode();
    engine::PointerReceiver& p = node.GetPointer() ? *node.GetPointer() : node.AddPointer();
    if (p.handler.empty()) p.handler = "OnButtonGMTool";
    p.onClick = [this](const engine::PointerEvent&) { OnButtonGMTool(); };
}

void UIButtonGMTool::OnEnable() {
    if (!m_services.config.IsDebugMode) GetNode().SetActive(false);
}

void UIButtonGMTool::OnButtonGMTool() {
    OpenPanel(m_services, m_popups, m_prefabGMTool);
}

Tessly_GMTool* UIButtonGMTool::OpenPanel(const DebugServices& services, UIPopUpManager& popups,
                                         std::string_view prefab) {
    // Tested again because OpenPanel is public and static, so it can be reached without the
    // button; callers must expect null.
    if (!services.config.IsDebugMode) return nullptr;
    return popups.CreatePopUpWith<Tessly_GMTool>(
        prefab, PopUpAppearType::None, 0.4f,
        [&services](engine::Node& n) { n.AddBehaviour<Tessly_GMTool>(services); }, {0, 0}, true, true, false);
}

}  // namespace Brivane::Tessly

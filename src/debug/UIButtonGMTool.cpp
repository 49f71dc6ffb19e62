// The debug-panel button and the popups' debug hooks.
#include "debug/UIButtonGMTool.h"

#include "config/BVGameConfig.h"
#include "debug/Tessly_GMTool.h"
#include "engine/scene/Node.h"
#include "framework/Common.h"
#include "framework/UIPopUpHooks.h"
#include "framework/UIPopUpManager.h"

namespace Brivane::Tessly {
namespace {

bool DebugModeOn() {
    return BVGameConfig::Instance().IsDebugMode;
}

}  // namespace

void UIButtonGMTool::Awake() {
    engine::Node& node = GetNode();
    engine::PointerReceiver& p = node.GetPointer() ? *node.GetPointer() : node.AddPointer();
    if (p.handler.empty()) p.handler = "OnButtonGMTool";
    p.onClick = [this](const engine::PointerEvent&) { OnButtonGMTool(); };
}

void UIButtonGMTool::OnEnable() {
    if (!DebugModeOn()) GetNode().SetActive(false);
}

void UIButtonGMTool::OnButtonGMTool() {
    OpenPanel(m_prefabGMTool);
}

Tessly_GMTool* UIButtonGMTool::OpenPanel(std::string_view prefab) {
    if (!DebugModeOn()) return nullptr;
    UIPopUpManager* manager = UIPopUpManager::Instance();
    if (!manager) {
        Common::LogWarning("[GMTool] no popup manager on this screen; the debug panel stays closed");
        return nullptr;
    }
    return manager->CreatePopUp<Tessly_GMTool>(prefab, PopUpAppearType::None, 0.4f, {0, 0}, true, true,
                                               false);
}

void InstallDebugTools() {
    UIPopUpHooks& hooks = UIPopUpHooks::Get();
    hooks.IsDebugMode = [] { return DebugModeOn(); };
    hooks.OpenGMTool = [] { UIButtonGMTool::OpenPanel(); };
    UIPopUpManager::RegisterController(std::string(GMManager::kTemplateName),
                                       [](engine::Node& n) { n.AddBehaviour<Tessly_GMTool>(); });
}

}  // namespace Brivane::Tessly

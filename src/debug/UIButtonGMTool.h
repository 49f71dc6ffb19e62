// The debug-panel button of the game screens: shown only while debug mode is on
// (checked each time it is enabled); a click opens the debug panel.
#pragma once
#include <string>

#include "engine/scene/Behaviour.h"

namespace Brivane::Tessly {

class Tessly_GMTool;

class UIButtonGMTool : public engine::Behaviour {
  public:
    // The panel template (set in the layout).
    std::string m_prefabGMTool = "Prefabs/UI_PopUp_GMTool";

    void Awake() override;
    void OnEnable() override;
    void OnButtonGMTool();

    // Opens the panel on the current screen's popup manager: no appearance animation,
    // 0.4 s, at the centre, scale kept, over the backdrop, not over the board.
    static Tessly_GMTool* OpenPanel(std::string_view prefab = "Prefabs/UI_PopUp_GMTool");
};

// Gives the popups their debug hooks (the switch and the panel opener) and makes the
// panel template's untyped opening get the game's panel controller.
void InstallDebugTools();

}  // namespace Brivane::Tessly

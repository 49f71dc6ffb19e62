// The debug-panel button of the game screens: shown only while debug mode is on
// (checked each time it is enabled); a click opens the debug panel on its screen's popups.
#pragma once
#include <string>
#include <string_view>

#include "debug/DebugServices.h"
#include "engine/scene/Behaviour.h"

namespace Brivane {
class UIPopUpManager;
}

namespace Brivane::Tessly {

class Tessly_GMTool;

class UIButtonGMTool : public engine::Behaviour {
  public:
    UIButtonGMTool(const DebugServices& services, UIPopUpManager& popups)
        : m_services(services), m_popups(popups) {}

    // The panel template (set in the layout).
    std::string m_prefabGMTool = "Prefabs/UI_PopUp_GMTool";

    void Awake() override;
    void OnEnable() override;
    void OnButtonGMTool();

    // Opens the panel on `popups` while debug mode is on: no appearance animation, 0.4 s,
    // at the centre, scale kept, over the backdrop, not over the board.
    static Tessly_GMTool* OpenPanel(const DebugServices& services, UIPopUpManager& popups,
                                    std::string_view prefab = "Prefabs/UI_PopUp_GMTool");

  private:
    const DebugServices& m_services;
    UIPopUpManager& m_popups;
};

}  // namespace Brivane::Tessly

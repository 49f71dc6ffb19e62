// The level's dialog controllers, registered with the session's popup catalog by template name.
#include "level/LevelDialogs.h"

#include "engine/scene/Node.h"
#include "framework/PopupCatalog.h"
#include "level/UIChestClaimScreen.h"
#include "level/UIPopUpAdsCoin.h"
#include "level/UIPopUpLifeRefill.h"
#include "level/UIPopUpQuitQuestion.h"
#include "level/UIPopUpSurpriseGift.h"

namespace Brivane::Tessly {

namespace {
// Ties each dialog's template name to a function that attaches its controller to the dialog's
// node. Register serves controllers built from the whole LevelServices; the other two take
// selected members, so RegisterLevelDialogs writes their functions out. The services function is
// copied into each closure and called only when a dialog is made, not at registration.
template <class T>
void Register(PopupCatalog& catalog, const char* templateName,
              const std::function<LevelServices()>& services) {
    catalog.RegisterController(templateName, [services](engine::Node& n) { n.AddBehaviour<T>(services()); });
}
}  // namespace

void RegisterLevelDialogs(PopupCatalog& catalog, std::function<LevelServices()> services) {
    Register<UIPopUpQuitQuestion>(catalog, "UI_PopUp_QuitQuestion", services);
    catalog.RegisterController("UI_PopUp_SurpriseGift", [services](engine::Node& n) {
        const LevelServices s = services();
        n.AddBehaviour<UIPopUpSurpriseGift>(s.profile, s.sound, s.ads, s.bus);
    });
    Register<UIPopUpLifeRefill>(catalog, "UI_PopUp_LifeRefill", services);
    Register<UIPopUpAdsCoin>(catalog, "UI_PopUp_AdsCoin", services);
    catalog.RegisterController("UI_ChestClaimScreen", [services](engine::Node& n) {
        const LevelServices s = services();
        n.AddBehaviour<UIChestClaimScreen>(s.sound, s.ads);
    });
    // The popup is recognised by the controller on its node, so that must be attached before this
    // runs. A popup with neither controller is left as it is.
    catalog.SetRewardPopupSetup([](engine::Node& popup, const std::string& location) {
        if (auto* refill = popup.GetBehaviour<UIPopUpLifeRefill>())
            refill->Setup(location);
        else if (auto* coin = popup.GetBehaviour<UIPopUpAdsCoin>())
            coin->Setup(location);
    });
}

}  // namespace Brivane::Tessly

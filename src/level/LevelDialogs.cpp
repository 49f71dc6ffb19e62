// The level's dialog controllers, registered with the popup manager by template name.
#include "level/LevelDialogs.h"

#include "engine/scene/Node.h"
#include "framework/UIPopUpManager.h"
#include "level/UIChestClaimScreen.h"
#include "level/UIPopUpAdsCoin.h"
#include "level/UIPopUpLifeRefill.h"
#include "level/UIPopUpQuitQuestion.h"
#include "level/UIPopUpSurpriseGift.h"

namespace Brivane::Tessly {

void RegisterLevelDialogs() {
    UIPopUpManager::RegisterController("UI_PopUp_QuitQuestion",
                                       [](engine::Node& n) { n.AddBehaviour<UIPopUpQuitQuestion>(); });
    UIPopUpManager::RegisterController("UI_PopUp_SurpriseGift",
                                       [](engine::Node& n) { n.AddBehaviour<UIPopUpSurpriseGift>(); });
    UIPopUpManager::RegisterController("UI_PopUp_LifeRefill",
                                       [](engine::Node& n) { n.AddBehaviour<UIPopUpLifeRefill>(); });
    UIPopUpManager::RegisterController("UI_PopUp_AdsCoin",
                                       [](engine::Node& n) { n.AddBehaviour<UIPopUpAdsCoin>(); });
    UIPopUpManager::RegisterController("UI_ChestClaimScreen",
                                       [](engine::Node& n) { n.AddBehaviour<UIChestClaimScreen>(); });
    UIPopUpManager::OnSetupRewardPopup = [](engine::Node& popup, const std::string& location) {
        if (auto* refill = popup.GetBehaviour<UIPopUpLifeRefill>())
            refill->Setup(location);
        else if (auto* coin = popup.GetBehaviour<UIPopUpAdsCoin>())
            coin->Setup(location);
    };
}

}  // namespace Brivane::Tessly

// Which controller a popup template's instance gets when it is opened by path alone and
// carries none (by template name, e.g. "UI_PopUp_LifeRefill"), and how a reward popup is
// set up for the place it was opened from. The app owns one for the session, the floors
// above the framework fill it, and every screen's popup manager reads it.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace engine {
class Node;
}

namespace Brivane {

class PopupCatalog {
  public:
    using ControllerFactory = std::function<void(engine::Node& instance)>;
    using RewardSetup = std::function<void(engine::Node& popup, const std::string& location)>;

    void RegisterController(const std::string& templateName, ControllerFactory factory);
    // Puts the registered controller on `instance`; false when none is registered.
    bool AddController(const std::string& templateName, engine::Node& instance) const;

    // Set by the home features: calls Setup(location) on a created reward popup.
    void SetRewardPopupSetup(RewardSetup setup) { m_rewardSetup = std::move(setup); }
    void SetupRewardPopup(engine::Node& popup, const std::string& location) const {
        if (m_rewardSetup) m_rewardSetup(popup, location);
    }

  private:
    std::map<std::string, ControllerFactory> m_factories;
    RewardSetup m_rewardSetup;
};

}  // namespace Brivane

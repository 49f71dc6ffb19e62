// The session's popup controllers by template name.
#include "framework/PopupCatalog.h"

namespace Brivane {

// Maps template names to controller factories; registering a name again replaces its factory.
void PopupCatalog::RegisterController(const std::string& templateName, ControllerFactory factory) {
    m_factories[templateName] = std::move(factory);
}

bool PopupCatalog::AddController(const std::string& templateName, engine::Node& instance) const {
    auto found = m_factories.find(templateName);
    // An empty factory counts as none, since calling an empty std::function throws.
    if (found == m_factories.end() || !found->second) return false;
    found->second(instance);
    return true;
}

}  // namespace Brivane

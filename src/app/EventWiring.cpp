// Popup tracking hooks → TrackingManager.
#include "app/EventWiring.h"

#include <string>
#include <string_view>

#include "analytics/TrackingManager.h"
#include "framework/UIPopUpHooks.h"

namespace Brivane::Tessly {

void WireEventHooks() {
    UIPopUpHooks& hooks = UIPopUpHooks::Get();
    hooks.LogEvent = [](const std::string& eventName) { TrackingManager::Instance().LogEvent(eventName); };
    hooks.LogEventValue = [](const std::string& eventName, const std::string& value) {
        TrackingManager::Instance().LogEvent(eventName, std::string_view(value));
    };
}

}  // namespace Brivane::Tessly

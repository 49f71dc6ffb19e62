// Popup tracking hooks → TrackingManager.
#include "app/EventWiring.h"

#include <string>
#include <string_view>

#include "analytics/TrackingManager.h"
#include "framework/BVSceneManager.h"
#include "framework/UIPopUpHooks.h"

namespace Brivane::Tessly {

void WireEventHooks() {
    UIPopUpHooks& hooks = UIPopUpHooks::Get();
    hooks.LogEvent = [](const std::string& eventName) { TrackingManager::Instance().LogEvent(eventName); };
    hooks.LogEventValue = [](const std::string& eventName, const std::string& value) {
        TrackingManager::Instance().LogEvent(eventName, std::string_view(value));
    };
    // Every change of screen is reported to the tracker as the current screen.
    BVSceneManager::SetScreenReporter([](const std::string& sceneName) {
        TrackingManager::Instance().LogEvent("screen_view", "screen_name", std::string_view(sceneName));
    });
}

}  // namespace Brivane::Tessly

// Screen reports → TrackingManager.
#include "app/EventWiring.h"

#include <string>
#include <string_view>

#include "analytics/TrackingManager.h"
#include "framework/BVSceneManager.h"

namespace Brivane::Tessly {

void WireEventHooks(BVSceneManager& scenes, TrackingManager& tracking) {
    // Every change of screen is reported to the tracker as the current screen.
    scenes.SetScreenReporter([&tracking](const std::string& sceneName) {
        tracking.LogEvent("screen_view", "screen_name", std::string_view(sceneName));
    });
}

}  // namespace Brivane::Tessly

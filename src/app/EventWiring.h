// Connects the scene manager's current-screen reports to the event tracker, so the
// framework reports its screens without knowing the tracker (the popups' events go
// through the session's PopupHost).
#pragma once

namespace Brivane {
class BVSceneManager;
class TrackingManager;
}  // namespace Brivane

namespace Brivane::Tessly {

// Reports each new scene of `scenes` as "screen_view" with its name as "screen_name".
void WireEventHooks(BVSceneManager& scenes, TrackingManager& tracking);

}  // namespace Brivane::Tessly

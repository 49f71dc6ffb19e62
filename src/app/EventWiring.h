// Connects the framework's popup tracking hooks (rate-us, update-game, store review) and
// the scene manager's current-screen reports to the event tracker, so the framework
// reports its events without knowing the tracker.
#pragma once

namespace Brivane::Tessly {

// Replaces UIPopUpHooks' LogEvent (the event name alone) and LogEventValue (the
// tracker's one-value form, sent as the parameter "id") with calls to TrackingManager,
// and reports each new scene as "screen_view" with its name as "screen_name".
void WireEventHooks();

}  // namespace Brivane::Tessly

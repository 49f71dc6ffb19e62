// Connects the framework's popup tracking hooks (rate-us, update-game, store review)
// to the event tracker, so the framework reports its events without knowing the tracker.
#pragma once

namespace Brivane::Tessly {

// Replaces UIPopUpHooks' LogEvent (the event name alone) and LogEventValue (the
// tracker's one-value form, sent as the parameter "id") with calls to TrackingManager.
void WireEventHooks();

}  // namespace Brivane::Tessly

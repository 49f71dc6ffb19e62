// The app's analytics wiring: starts the analytics client (collector address from
// --analytics, then TESSLY_ANALYTICS_URL, then Settings/Analytics; JSON lines in the
// data folder when none), gives the tracker the player's level, and adds the
// driver's `analytics_pending` state part and its "analytics_flush" command.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "analytics/TrackingTypes.h"

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

namespace Brivane {
class AnalyticsService;
class TrackingManager;
}  // namespace Brivane

namespace Brivane::Tessly {

class ScriptDriver;

// `collectorUrl`: the --analytics value, empty when not given.
void StartAnalytics(AnalyticsService& analytics, engine::Engine& engine, const std::filesystem::path& dataDir,
                    const std::string& collectorUrl, engine::PreferenceStore& prefs);
// The shared parameters (the player's level) and the analytics service's readiness,
// from the layers that own them; either may be empty.
void WireAnalytics(TrackingManager& tracking, std::function<Brivane::TrackingContext()> context,
                   std::function<bool()> serviceReady);
// `state` gains "analytics_pending" and "analytics_logged" (events logged in this run);
// "analytics_flush [SECONDS]" waits (real time, 5 s by default) until every event is
// stored and every deliverable one delivered, and answers {"ok", "pending", "held"},
// with "error" when it is not so (ok is false whenever events cannot be stored).
void RegisterAnalyticsDriver(ScriptDriver& driver, AnalyticsService& analytics);
// At exit: makes every event durable and stops the transport threads.
void StopAnalytics(AnalyticsService& analytics);
// Going to the background: waits a moment for the events logged so far to be stored,
// since a backgrounded game may be killed without another word.
void PersistAnalytics(AnalyticsService& analytics);

}  // namespace Brivane::Tessly

// The app's analytics wiring.
#include "app/AnalyticsDriver.h"

#include <chrono>
#include <optional>

#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/TrackingManager.h"
#include "app/ScriptDriver.h"
#include "engine/Engine.h"

namespace Brivane::Tessly {

// Starts, wires and stops event delivery, and gives scripts a pending count and a flush command.
// Settings come from a resource, a non-empty collector URL argument overrides the one loaded, and
// the service then starts on the data directory.
void StartAnalytics(engine::Engine& engine, const std::filesystem::path& dataDir,
                    const std::string& collectorUrl) {
    const std::optional<std::string> text = engine.Res().LoadText("Settings/Analytics");
    AnalyticsSettings settings = AnalyticsSettings::Load(text.value_or(""), text.has_value());
    if (!collectorUrl.empty()) settings.CollectorUrl = collectorUrl;
    AnalyticsService::Start(settings, dataDir);
}

void WireAnalytics(std::function<Brivane::TrackingContext()> context, std::function<bool()> serviceReady) {
    // An empty function is skipped, so it leaves the tracker's current provider in place.
    if (context) TrackingManager::SetContextProvider(std::move(context));
    if (serviceReady) TrackingManager::SetServiceReadyProvider(std::move(serviceReady));
}

void RegisterAnalyticsDriver(ScriptDriver& driver) {
    driver.AddStatePart(
        [](nlohmann::json& state) { state["analytics_pending"] = AnalyticsService::Pending(); });
    driver.AddCommand("analytics_flush", [](const ScriptDriver::Args& args) -> nlohmann::json {
        double seconds = 5.0;
        if (!args.empty()) {
            try {
                // Fractions are accepted: "2.5" becomes 2500 milliseconds below, and no argument
                // means 5000. Text that is not a number throws and is answered with an error.
                seconds = std::stod(args[0]);
            } catch (const std::exception&) {
                return {{"error", "analytics_flush takes a number of seconds"}};
            }
        }
        // Blocks the calling thread until idle or timed out; on a timeout ok is false and pending
        // shows what remains.
        const bool idle =
            AnalyticsService::WaitIdle(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
        return {{"ok", idle}, {"pending", AnalyticsService::Pending()}};
    });
}

void StopAnalytics() {
    AnalyticsService::Shutdown();
}

}  // namespace Brivane::Tessly

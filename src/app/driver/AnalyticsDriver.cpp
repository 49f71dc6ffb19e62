// The app's analytics wiring.
#include "app/driver/AnalyticsDriver.h"

#include <chrono>
#include <cmath>
#include <optional>

#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/TrackingManager.h"
#include "app/driver/ScriptDriver.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"

namespace Brivane::Tessly {

// Carries the analytics service from launch to exit: settings are loaded and adjusted, the service
// is started with them, and the tracker is given its providers. While the game runs, a script can
// read the counters and force a flush. Going to the background waits only for storage, whereas the
// flush command waits for the service to be idle.
void StartAnalytics(AnalyticsService& analytics, engine::Engine& engine, const std::filesystem::path& dataDir,
                    const std::string& collectorUrl, engine::PreferenceStore& prefs) {
    const std::optional<std::string> text = engine.Res().LoadText("Settings/Analytics");
    // A missing settings file is passed as empty text with a false flag, which keeps it distinct
    // from a file that exists but is empty.
    AnalyticsSettings settings = AnalyticsSettings::Load(text.value_or(""), text.has_value());
    // Applied after loading, so a given address wins over the one in the settings; an empty one
    // leaves them alone.
    if (!collectorUrl.empty()) settings.CollectorUrl = collectorUrl;
    analytics.Start(settings, dataDir, prefs, &engine.Wall());
}

void WireAnalytics(TrackingManager& tracking, std::function<Brivane::TrackingContext()> context,
                   std::function<bool()> serviceReady) {
    // An empty function is not handed on, so the tracker keeps whatever provider it already has.
    if (context) tracking.SetContextProvider(std::move(context));
    if (serviceReady) tracking.SetServiceReadyProvider(std::move(serviceReady));
}

void RegisterAnalyticsDriver(ScriptDriver& driver, AnalyticsService& analytics) {
    driver.AddStatePart([&analytics](nlohmann::json& state) {
        state["analytics_pending"] = analytics.Pending();
        state["analytics_logged"] = analytics.Logged();
    });
    driver.AddCommand("analytics_flush", [&analytics](const ScriptDriver::Args& args) -> nlohmann::json {
        // The wait is real time; an hour is far beyond any send's time-out.
        constexpr double kMaxSeconds = 3600;
        double seconds = 5.0;
        if (!args.empty()) {
            std::size_t used = 0;
            try {
                // The parser stops at the first character it cannot use: "5s" gives 5 with one
                // character used out of two, and the length test below refuses it.
                seconds = std::stod(args[0], &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The range is tested in negated form because "nan" parses as a number but fails both
            // comparisons; this way it is refused along with negative values and infinity.
            if (args.size() != 1 || used != args[0].size() || !(seconds >= 0 && seconds <= kMaxSeconds))
                return {{"error", "analytics_flush takes a number of seconds from 0 to 3600"}};
        }
        // Rounded to whole milliseconds, so 0.25 waits up to 250 ms. The upper limit keeps the
        // converted value at 3600000 or less.
        const bool idle = analytics.WaitIdle(std::chrono::milliseconds(std::llround(seconds * 1000)));
        // Events that could not be stored make the flush fail, however the wait went.
        const std::string problem = analytics.Problem();
        nlohmann::json answer = {
            {"ok", idle && problem.empty()}, {"pending", analytics.Pending()}, {"held", analytics.Held()}};
        // A storage problem takes precedence over undelivered events, so only one reason is
        // reported when both hold.
        if (!problem.empty())
            answer["error"] = problem;
        else if (!idle)
            answer["error"] = "analytics events are still waiting to be delivered";
        return answer;
    });
}

void StopAnalytics(AnalyticsService& analytics) {
    analytics.Shutdown();
}

// Blocks the caller for at most about 250 ms and does not wait for delivery; running out of time
// only logs a warning.
void PersistAnalytics(AnalyticsService& analytics) {
    if (!analytics.WaitStored(std::chrono::milliseconds(250)))
        engine::Log::Warning(
            "[Analytics] events logged before going to the background are not all stored yet");
}

}  // namespace Brivane::Tessly

// The analytics client's settings (our "Settings/Analytics" file): where events go
// and how the outbox behaves. A collector address can also come from the command
// line or the TESSLY_ANALYTICS_URL environment variable, which win over the file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Brivane {

struct AnalyticsSettings {
    static constexpr std::string_view URL_ENVIRONMENT = "TESSLY_ANALYTICS_URL";

    std::string CollectorUrl;        // empty: JSON lines in the player's data folder
    std::size_t BatchSize = 100;     // events per POST
    std::size_t OutboxCap = 100000;  // oldest events dropped past this many
    double RetryInitialSeconds = 1.0;
    double RetryMaxSeconds = 60.0;
    double TimeoutSeconds = 10.0;  // per POST (connect and whole transfer)

    // Reads the JSON text; missing members keep their defaults. False (with `error`) on bad JSON.
    static bool FromJson(std::string_view text, AnalyticsSettings& out, std::string* error);
    // The file's settings, with the environment variable's address applied over them.
    // A missing or damaged file gives defaults and says so in the log.
    static AnalyticsSettings Load(std::string_view fileText, bool fileFound);
};

}  // namespace Brivane

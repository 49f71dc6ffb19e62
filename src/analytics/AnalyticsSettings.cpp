// Reading the analytics settings.
#include "analytics/AnalyticsSettings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Brivane {

// Fills a local copy and assigns it at the end, so a failure leaves the caller's settings as they
// were.
bool AnalyticsSettings::FromJson(std::string_view text, AnalyticsSettings& out, std::string* error) {
    // With exceptions switched off, bad syntax yields a discarded value, which the next check
    // catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    AnalyticsSettings s;
    // A member of the wrong type, such as a text batchSize, throws here and rejects the whole
    // file.
    try {
        s.CollectorUrl = j.value("collectorUrl", s.CollectorUrl);
        s.BatchSize = j.value("batchSize", s.BatchSize);
        s.OutboxCap = j.value("outboxCap", s.OutboxCap);
        s.RetryInitialSeconds = j.value("retryInitialSeconds", s.RetryInitialSeconds);
        s.RetryMaxSeconds = j.value("retryMaxSeconds", s.RetryMaxSeconds);
        s.TimeoutSeconds = j.value("timeoutSeconds", s.TimeoutSeconds);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    if (s.BatchSize == 0) s.BatchSize = 1;
    if (s.OutboxCap == 0) s.OutboxCap = 1;
    // The initial delay is corrected before the maximum is compared with it: 0 and 0.05 become 0.1
    // and 0.1.
    if (s.RetryInitialSeconds <= 0) s.RetryInitialSeconds = 0.1;
    if (s.RetryMaxSeconds < s.RetryInitialSeconds) s.RetryMaxSeconds = s.RetryInitialSeconds;
    if (s.TimeoutSeconds <= 0) s.TimeoutSeconds = 10.0;
    out = std::move(s);
    return true;
}

AnalyticsSettings AnalyticsSettings::Load(std::string_view fileText, bool fileFound) {
    AnalyticsSettings settings;
    if (!fileFound) {
        engine::Log::Info("[Analytics] no Settings/Analytics; using defaults");
    } else {
        std::string error;
        if (!FromJson(fileText, settings, &error))
            engine::Log::Warning("[Analytics] Settings/Analytics unreadable (" + error + "); using defaults");
    }
    // Applied last, so it wins over the file and also works when the file is missing or damaged.
    // An empty variable is ignored.
    if (const char* url = std::getenv(std::string(URL_ENVIRONMENT).c_str()); url && *url)
        settings.CollectorUrl = url;
    return settings;
}

}  // namespace Brivane

// The desktop attribution bridge: attribution events and revenue as records of the
// attribution stream.
#include "analytics/MMPAttribution.h"

#include "analytics/AnalyticsService.h"

namespace Brivane {

// Turns calls meant for an attribution SDK into records of the attribution stream, handed to
// AnalyticsService::LogAttribution. Ad revenue goes out under one fixed event name and source, so
// the network passed in is not recorded.
void MMPAttribution::LogAdRevenue(std::string_view /*monetizationNetwork*/, double eventRevenue,
                                  std::string_view revenueCurrency) {
    m_analytics.LogAttribution(AD_REVENUE_EVENT, {{"source", std::string(AD_SOURCE)},
                                                  {"amount", eventRevenue},
                                                  {"currency", std::string(revenueCurrency)}});
}

void MMPAttribution::LogEvent(std::string_view eventName) {
    m_analytics.LogAttribution(eventName, {});
}

void MMPAttribution::LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) {
    TrackingParameters params;
    params.reserve(parametersString.size() / 2);
    // Comparing i + 1 avoids size() - 1, which would wrap around for an empty list. With 5
    // elements, i takes 0 and 2, giving two pairs.
    for (std::size_t i = 0; i + 1 < parametersString.size(); i += 2)
        params.push_back({parametersString[i], parametersString[i + 1]});
    m_analytics.LogAttribution(eventName, std::move(params));
}

}  // namespace Brivane

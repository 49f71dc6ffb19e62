// The attribution bridge of the desktop build: our own small client that writes
// attribution events and ad revenue to the attribution stream of the analytics
// transport.
#pragma once
#include "analytics/IMMPBridge.h"

namespace Brivane {

class AnalyticsService;

class MMPAttribution : public IMMPBridge {
  public:
    explicit MMPAttribution(AnalyticsService& analytics) : m_analytics(analytics) {}

    // The source identifier ad revenue from the mediation platform is reported under.
    static constexpr std::string_view AD_SOURCE = "mediation_sdk";
    // The name ad revenue records carry in the attribution stream.
    static constexpr std::string_view AD_REVENUE_EVENT = "ad_revenue";

    void Initialize() override {}
    void LogAdRevenue(std::string_view monetizationNetwork, double eventRevenue,
                      std::string_view revenueCurrency) override;
    void LogEvent(std::string_view eventName) override;
    void LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) override;
    void LogEventTutorialComplete(std::string_view /*tutorialID*/) override {}
    void LogEventLevelAchieved(std::string_view /*level*/, std::string_view /*score*/) override {}

  private:
    AnalyticsService& m_analytics;
};

}  // namespace Brivane

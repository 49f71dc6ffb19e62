// What the game needs of an attribution SDK: start it, report an event by its token
// with optional partner parameters, and report ad revenue.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Brivane {

class IMMPBridge {
  public:
    virtual ~IMMPBridge() = default;
    virtual void Initialize() = 0;
    virtual void LogAdRevenue(std::string_view monetizationNetwork, double eventRevenue,
                              std::string_view revenueCurrency) = 0;
    virtual void LogEvent(std::string_view eventName) = 0;
    // Pairs (element 2k the name, 2k + 1 the value); an odd last element is ignored.
    virtual void LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) = 0;
    virtual void LogEventTutorialComplete(std::string_view tutorialID) = 0;
    virtual void LogEventLevelAchieved(std::string_view level, std::string_view score) = 0;
};

// The attribution service's answer about where this install came from.
struct MMPAttributionResult {
    std::string Campaign;
};

}  // namespace Brivane

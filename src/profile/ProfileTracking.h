// The profile's reports to analytics, kept in one place: the coin earn and spend
// events and the decorate-item events. Each call goes to the tracking manager; an
// observer (tests, the debug panel) may watch the calls as they are made, before the
// tracking manager sees them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Brivane::Tessly {

struct ProfileTrackingCall {
    std::string Operation;  // "LogVirtualCurrencyEarn", "LogVirtualCurrencySpend", "LogEvent"
    std::string Name;       // currency name, or event name
    std::vector<std::string> Values;
};

class ProfileTracking {
  public:
    static void LogVirtualCurrencyEarn(const std::string& currencyName, std::int64_t value,
                                       const std::string& source, int level);
    static void LogVirtualCurrencySpend(const std::string& currencyName, std::int64_t value,
                                        const std::string& itemName, int level);
    // Name/value pairs, all strings.
    static void LogEvent(const std::string& eventName, const std::vector<std::string>& parametersString);

    static void SetObserver(std::function<void(const ProfileTrackingCall&)> observer);
};

}  // namespace Brivane::Tessly

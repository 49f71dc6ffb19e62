// The profile's reports to analytics, kept in one place: the coin earn and spend
// events and the decorate-item events. Each call goes to the tracking manager; an
// observer (tests, the debug panel) may watch the calls as they are made, before the
// tracking manager sees them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Brivane {
class TrackingManager;
}

namespace Brivane::Tessly {

struct ProfileTrackingCall {
    std::string Operation;  // "LogVirtualCurrencyEarn", "LogVirtualCurrencySpend", "LogEvent"
    std::string Name;       // currency name, or event name
    std::vector<std::string> Values;
};

class ProfileTracking {
  public:
    explicit ProfileTracking(TrackingManager& tracking) : m_tracking(tracking) {}

    void LogVirtualCurrencyEarn(const std::string& currencyName, std::int64_t value,
                                const std::string& source, int level);
    void LogVirtualCurrencySpend(const std::string& currencyName, std::int64_t value,
                                 const std::string& itemName, int level);
    // Name/value pairs, all strings.
    void LogEvent(const std::string& eventName, const std::vector<std::string>& parametersString);

    void SetObserver(std::function<void(const ProfileTrackingCall&)> observer) {
        m_observer = std::move(observer);
    }

  private:
    void Report(const ProfileTrackingCall& call) {
        if (m_observer) m_observer(call);
    }

    TrackingManager& m_tracking;
    std::function<void(const ProfileTrackingCall&)> m_observer;
};

}  // namespace Brivane::Tessly

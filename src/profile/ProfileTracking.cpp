// Forwards the profile's reports to the tracking manager.
#include "profile/ProfileTracking.h"

#include "analytics/TrackingManager.h"

namespace Brivane::Tessly {
namespace {

std::function<void(const ProfileTrackingCall&)>& Observer() {
    static std::function<void(const ProfileTrackingCall&)> observer;
    return observer;
}

void Report(const ProfileTrackingCall& call) {
    if (Observer()) Observer()(call);
}

}  // namespace

void ProfileTracking::LogVirtualCurrencyEarn(const std::string& currencyName, std::int64_t value,
                                             const std::string& source, int level) {
    Report({"LogVirtualCurrencyEarn", currencyName, {std::to_string(value), source, std::to_string(level)}});
    TrackingManager::Instance().LogVirtualCurrencyEarn(currencyName, value, source, level);
}

void ProfileTracking::LogVirtualCurrencySpend(const std::string& currencyName, std::int64_t value,
                                              const std::string& itemName, int level) {
    Report(
        {"LogVirtualCurrencySpend", currencyName, {std::to_string(value), itemName, std::to_string(level)}});
    TrackingManager::Instance().LogVirtualCurrencySpend(currencyName, value, itemName, level);
}

void ProfileTracking::LogEvent(const std::string& eventName,
                               const std::vector<std::string>& parametersString) {
    Report({"LogEvent", eventName, parametersString});
    TrackingManager::Instance().LogEvent(eventName, parametersString);
}

void ProfileTracking::SetObserver(std::function<void(const ProfileTrackingCall&)> observer) {
    Observer() = std::move(observer);
}

}  // namespace Brivane::Tessly

// Forwards the profile's reports to the tracking manager.
#include "profile/ProfileTracking.h"

#include "analytics/TrackingManager.h"

namespace Brivane::Tessly {

// The observer gets a text copy first, then the tracking manager gets the typed values. Values
// holds amount, source and level in that order, so an earn of 50 from "level" at level 7 is seen
// as {"50", "level", "7"}.
void ProfileTracking::LogVirtualCurrencyEarn(const std::string& currencyName, std::int64_t value,
                                             const std::string& source, int level) {
    Report({"LogVirtualCurrencyEarn", currencyName, {std::to_string(value), source, std::to_string(level)}});
    m_tracking.LogVirtualCurrencyEarn(currencyName, value, source, level);
}

void ProfileTracking::LogVirtualCurrencySpend(const std::string& currencyName, std::int64_t value,
                                              const std::string& itemName, int level) {
    // Same layout as an earn, with the item name in the source's place; Operation tells the two
    // apart.
    Report(
        {"LogVirtualCurrencySpend", currencyName, {std::to_string(value), itemName, std::to_string(level)}});
    m_tracking.LogVirtualCurrencySpend(currencyName, value, itemName, level);
}

void ProfileTracking::LogEvent(const std::string& eventName,
                               const std::vector<std::string>& parametersString) {
    // The list goes to both receivers unchanged, so its name/value order is the caller's to keep.
    Report({"LogEvent", eventName, parametersString});
    m_tracking.LogEvent(eventName, parametersString);
}

}  // namespace Brivane::Tessly

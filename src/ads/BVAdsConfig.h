// Names shared by every advertisement record: currency, the two ad platforms and the
// format words reported to analytics.
#pragma once
#include <string_view>

namespace Brivane::Ads {

struct BVAdsConfig {
    static constexpr std::string_view CURRENCY_USD = "USD";
    static constexpr std::string_view AD_PLATFORM_MEDIATION = "AppLovin";
    static constexpr std::string_view AD_PLATFORM_DIRECT = "Admob";
    static constexpr std::string_view AD_FORMAT_BANNER = "BANNER";
    static constexpr std::string_view AD_FORMAT_INTERSTITIAL = "INTER";
    static constexpr std::string_view AD_FORMAT_REWARDED = "REWARDED";
    static constexpr std::string_view AD_FORMAT_APPOPEN = "APP_OPEN";
    static constexpr std::string_view AD_FORMAT_MREC = "MREC";
    static constexpr std::string_view AD_FORMAT_BANNER_COLLAPSIBLE = "BANNER_COLLAPSIBLE";
};

}  // namespace Brivane::Ads

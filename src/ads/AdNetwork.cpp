// Format names of the ad network layer.
#include "ads/AdNetwork.h"

#include <array>

#include "ads/BVAdsConfig.h"

namespace Brivane::Ads {

namespace {
// Translates ad formats to and from their text keys and gives their SDK labels. The table is
// indexed by the enum's value in both directions, so its entries must stay in the order of
// AdFormat.
constexpr std::array<std::string_view, 6> kKeys = {"interstitial", "rewarded", "banner",
                                                   "mrec",         "app_open", "banner_collapsible"};
}

std::string_view AdFormatKey(AdFormat format) { return kKeys[static_cast<std::size_t>(format)]; }

std::string_view AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return BVAdsConfig::AD_FORMAT_INTERSTITIAL;
        case AdFormat::Rewarded: return BVAdsConfig::AD_FORMAT_REWARDED;
        case AdFormat::Banner: return BVAdsConfig::AD_FORMAT_BANNER;
        case AdFormat::MREC: return BVAdsConfig::AD_FORMAT_MREC;
        case AdFormat::AppOpen: return BVAdsConfig::AD_FORMAT_APPOPEN;
        case AdFormat::BannerCollapsible: return BVAdsConfig::AD_FORMAT_BANNER_COLLAPSIBLE;
    }
    // Reached only by a value outside the enum.
    return "";
}

// Matches the exact lower-case key; on failure out keeps its old value.
bool ParseAdFormatKey(std::string_view key, AdFormat& out) {
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i] == key) {
            out = static_cast<AdFormat>(i);
            return true;
        }
    return false;
}

}  // namespace Brivane::Ads

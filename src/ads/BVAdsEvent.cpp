// Clearing the advertisement event registry.
#include "ads/BVAdsEvent.h"

namespace Brivane::Ads {

// Empties the events of one format or of the whole session; a raise already under way still
// finishes with the handlers it copied.
void BVAdFormatEvents::Clear() {
    OnAdRequestEvent.Clear();
    OnAdRequestFailedEvent.Clear();
    OnAdRequestSuccessEvent.Clear();
    OnAdShowEvent.Clear();
    OnAdClickedEvent.Clear();
    OnAdClosedEvent.Clear();
    OnAdShowFailedEvent.Clear();
    OnAdPaidEvent.Clear();
}

void BVAdsEvent::ResetAll() {
    OnSDKInitializeSuccessEvent.Clear();
    OnAdPaidEvent.Clear();
    Interstitial.Clear();
    Rewarded.Clear();
    Banner.Clear();
    AppOpen.Clear();
    BannerCollapsible.Clear();
    // Otherwise app-open advertisements would stay blocked.
    IsShowingAds = false;
}

}  // namespace Brivane::Ads

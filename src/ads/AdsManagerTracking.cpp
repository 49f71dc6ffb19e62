// The ad policy's tracking table: every step of every advertisement's life, logged to
// analytics and attribution, and the few flags and time stamps those steps move.
#include <string>

#include "ads/AdsManager.h"
#include "ads/BVAdsEvent.h"
#include "analytics/BV_MMPManager.h"
#include "analytics/TrackingManager.h"
#include "framework/UILoadingScreen.h"

namespace Brivane {

using Ads::BVAdError;
using Ads::BVAdImpressionData;
using Ads::BVAdInfo;

// Connects each advertisement event to analytics and, for shows and revenue, to attribution, and
// keeps the little state that the ad rules take from these events. Initialize calls it once, and
// each subscription adds its own undo step to m_unsubscribe, which OnDestroy runs. The handlers
// read the placements stored by ShowInterstitialAds and ViewRewardedVideo. In return they set the
// interstitial close time, the failure flag that WaitAdsRewardedShow polls, and the app-open
// loaded flag.
void AdsManager::SubscribeTracking() {
    auto on = [this](auto& event, auto handler) {
        auto token = event.Subscribe(std::move(handler));
        // The closure holds the event by reference, so the events object must still exist when
        // UnsubscribeAll runs.
        m_unsubscribe.push_back([&event, token] { event.Unsubscribe(token); });
    };
    // The level is read when an event fires, not when it is subscribed. Handlers copy this lambda
    // because the local one is gone once this method returns.
    auto level = [this] { return std::to_string(PlayerLevel()); };

    // Interstitial.
    auto& I = m_adsEvents.Interstitial;
    on(I.OnAdRequestEvent, [this] { m_tracking.LogEventAccumulated("ads_interstitial_request"); });
    on(I.OnAdRequestFailedEvent, [this](const BVAdError& e) {
        m_tracking.LogEventAccumulated("ads_interstitial_request_failed", {"reason", e.Message});
    });
    on(I.OnAdRequestSuccessEvent,
       [this](const BVAdInfo&) { m_tracking.LogEventAccumulated("ads_interstitial_request_success"); });
    on(I.OnAdShowEvent, [this, level](const BVAdInfo&) {
        m_tracking.LogEventAccumulated("ads_interstitial_show", {"level", level()});
        auto& mmp = m_mmp;
        mmp.LogEventWithLevel(mmp.Settings().EventInterstitialShow, PlayerLevel());
    });
    on(I.OnAdShowFailedEvent, [this](const BVAdError& e) {
        m_tracking.LogEventAccumulated("ads_interstitial_show_failed", {"reason", e.Message});
    });
    on(I.OnAdClickedEvent,
       [this](const BVAdInfo&) { m_tracking.LogEventAccumulated("ads_interstitial_click"); });
    on(I.OnAdClosedEvent, [this](const BVAdInfo&) {
        m_tracking.LogEventAccumulated("ads_interstitial_closed", {"placement", m_interstitialPlacement});
        // The interval runs from the close, so time spent watching does not count towards it. If
        // an interstitial opens at 100 and closes at 130 with InterstitialTimeShow at 60, an
        // unforced request at 189 is refused and one at 190 passes this rule.
        m_countTimeInterstitialAds = float(Now());
    });
    on(I.OnAdPaidEvent, [this](const BVAdImpressionData& d) {
        m_tracking.LogEvent("ads_interstitial_paid", "revenue", d.Revenue);
    });

    // Rewarded.
    auto& R = m_adsEvents.Rewarded;
    on(R.OnAdRequestEvent, [this] { m_tracking.LogEvent("ads_rewarded_request"); });
    on(R.OnAdRequestFailedEvent, [this](const BVAdError& e) {
        m_tracking.LogEvent("ads_rewarded_request_failed", "reason", e.Message);
        // Failures of background loads are ignored; only one during a wait matters. The coroutine
        // notices the flag at its next step, about 0.2 seconds later at most, and gives up unless
        // an advertisement is loaded by then.
        if (m_isWaitingAdsRewardedShow) m_isRewardedLoadFailed = true;
    });
    on(R.OnAdRequestSuccessEvent,
       [this](const BVAdInfo&) { m_tracking.LogEvent("ads_rewarded_request_success"); });
    on(R.OnAdShowEvent, [this, level](const BVAdInfo&) {
        // The vector alternates names and values, so entries must be added in pairs.
        m_tracking.LogEvent("ads_rewarded_show",
                            std::vector<std::string>{"placement", m_rewardedPlacement, "level", level()});
        m_mmp.LogEventAdsRewarded(PlayerLevel(), m_rewardedPlacement);
    });
    on(R.OnAdShowFailedEvent, [this](const BVAdError& e) {
        m_tracking.LogEvent("ads_rewarded_show_failed",
                            std::vector<std::string>{"placement", m_rewardedPlacement, "reason", e.Message});
    });
    on(R.OnAdClosedEvent, [this](const BVAdInfo&) {
        m_tracking.LogEvent("ads_rewarded_closed", "placement", m_rewardedPlacement);
        // The overlay is lowered on the close as well as in the outcome handlers, so it does not
        // depend on which comes first. The rewarded time stamp is left to those handlers.
        m_loading.OffLoadingScreen();
    });
    on(R.OnAdPaidEvent, [this](const BVAdImpressionData& d) {
        m_tracking.LogEvent("ads_rewarded_paid", "revenue", d.Revenue);
    });

    // Banner.
    on(m_adsEvents.Banner.OnAdClickedEvent,
       [this](const BVAdInfo&) { m_tracking.LogEvent("ads_banner_click"); });
    on(m_adsEvents.Banner.OnAdPaidEvent,
       [this](const BVAdImpressionData& d) { m_tracking.LogEvent("ads_banner_paid", "revenue", d.Revenue); });

    // App-open.
    auto& A = m_adsEvents.AppOpen;
    on(A.OnAdRequestEvent, [this] {
        m_tracking.LogEventAccumulated("ads_appopen_request");
        // The flag drops as soon as a new request starts and rises again only on its success, so
        // it does not report an advertisement while a load is still running.
        IsAppOpenAdsLoaded = false;
    });
    on(A.OnAdRequestFailedEvent, [this](const BVAdError& e) {
        m_tracking.LogEventAccumulated("ads_appopen_request_failed", {"reason", e.ToString()});
        IsAppOpenAdsLoaded = false;
    });
    on(A.OnAdRequestSuccessEvent, [this](const BVAdInfo&) {
        m_tracking.LogEventAccumulated("ads_appopen_request_success");
        IsAppOpenAdsLoaded = true;
    });
    on(A.OnAdShowEvent, [this](const BVAdInfo&) { m_tracking.LogEventAccumulated("ads_appopen_show"); });
    on(A.OnAdShowFailedEvent, [this](const BVAdError& e) {
        m_tracking.LogEventAccumulated("ads_appopen_show_failed", {"reason", e.ToString()});
    });
    on(A.OnAdClosedEvent, [this](const BVAdInfo&) { m_tracking.LogEventAccumulated("ads_appopen_closed"); });
    on(A.OnAdPaidEvent, [this](const BVAdImpressionData& d) {
        m_tracking.LogEvent("ads_appopen_paid", "revenue", d.Revenue);
    });

    // Every paid impression.
    on(m_adsEvents.OnAdPaidEvent, [this](const BVAdImpressionData& d) {
        // The shared event carries platform, source, unit and currency, which the per-format
        // entries leave out. Attribution receives revenue only from this handler, so adding it to
        // a format's handler as well could count an impression twice.
        m_tracking.LogAdImpression(d.Platform, d.Source, d.UnitName, d.Format, d.Revenue, d.Currency);
        m_mmp.LogAdRevenue(d.Platform, d.Revenue, d.Currency);
    });
}

}  // namespace Brivane

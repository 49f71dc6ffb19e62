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
using Ads::BVAdsEvent;

namespace {
TrackingManager& T() { return TrackingManager::Instance(); }
}  // namespace

void AdsManager::SubscribeTracking() {
    auto on = [this](auto& event, auto handler) {
        auto token = event.Subscribe(std::move(handler));
        m_unsubscribe.push_back([&event, token] { event.Unsubscribe(token); });
    };
    auto level = [this] { return std::to_string(PlayerLevel()); };

    // Interstitial.
    auto& I = BVAdsEvent::Interstitial;
    on(I.OnAdRequestEvent, [] { T().LogEventAccumulated("ads_interstitial_request"); });
    on(I.OnAdRequestFailedEvent,
       [](const BVAdError& e) { T().LogEventAccumulated("ads_interstitial_request_failed", {"reason", e.Message}); });
    on(I.OnAdRequestSuccessEvent, [](const BVAdInfo&) { T().LogEventAccumulated("ads_interstitial_request_success"); });
    on(I.OnAdShowEvent, [this, level](const BVAdInfo&) {
        T().LogEventAccumulated("ads_interstitial_show", {"level", level()});
        auto& mmp = BV_MMPManager::Instance();
        mmp.LogEventWithLevel(mmp.Settings().EventInterstitialShow, PlayerLevel());
    });
    on(I.OnAdShowFailedEvent,
       [](const BVAdError& e) { T().LogEventAccumulated("ads_interstitial_show_failed", {"reason", e.Message}); });
    on(I.OnAdClickedEvent, [](const BVAdInfo&) { T().LogEventAccumulated("ads_interstitial_click"); });
    on(I.OnAdClosedEvent, [this](const BVAdInfo&) {
        T().LogEventAccumulated("ads_interstitial_closed", {"placement", m_interstitialPlacement});
        m_countTimeInterstitialAds = float(Now());
    });
    on(I.OnAdPaidEvent, [](const BVAdImpressionData& d) { T().LogEvent("ads_interstitial_paid", "revenue", d.Revenue); });

    // Rewarded.
    auto& R = BVAdsEvent::Rewarded;
    on(R.OnAdRequestEvent, [] { T().LogEvent("ads_rewarded_request"); });
    on(R.OnAdRequestFailedEvent, [this](const BVAdError& e) {
        T().LogEvent("ads_rewarded_request_failed", "reason", e.Message);
        if (m_isWaitingAdsRewardedShow) m_isRewardedLoadFailed = true;
    });
    on(R.OnAdRequestSuccessEvent, [](const BVAdInfo&) { T().LogEvent("ads_rewarded_request_success"); });
    on(R.OnAdShowEvent, [this, level](const BVAdInfo&) {
        T().LogEvent("ads_rewarded_show", std::vector<std::string>{"placement", m_rewardedPlacement, "level", level()});
        BV_MMPManager::Instance().LogEventAdsRewarded(PlayerLevel(), m_rewardedPlacement);
    });
    on(R.OnAdShowFailedEvent, [this](const BVAdError& e) {
        T().LogEvent("ads_rewarded_show_failed", std::vector<std::string>{"placement", m_rewardedPlacement, "reason", e.Message});
    });
    on(R.OnAdClosedEvent, [this](const BVAdInfo&) {
        T().LogEvent("ads_rewarded_closed", "placement", m_rewardedPlacement);
        if (auto* l = UILoadingScreen::InstanceIfExists()) l->OffLoadingScreen();
    });
    on(R.OnAdPaidEvent, [](const BVAdImpressionData& d) { T().LogEvent("ads_rewarded_paid", "revenue", d.Revenue); });

    // Banner.
    on(BVAdsEvent::Banner.OnAdClickedEvent, [](const BVAdInfo&) { T().LogEvent("ads_banner_click"); });
    on(BVAdsEvent::Banner.OnAdPaidEvent,
       [](const BVAdImpressionData& d) { T().LogEvent("ads_banner_paid", "revenue", d.Revenue); });

    // App-open.
    auto& A = BVAdsEvent::AppOpen;
    on(A.OnAdRequestEvent, [this] {
        T().LogEventAccumulated("ads_appopen_request");
        IsAppOpenAdsLoaded = false;
    });
    on(A.OnAdRequestFailedEvent, [this](const BVAdError& e) {
        T().LogEventAccumulated("ads_appopen_request_failed", {"reason", e.ToString()});
        IsAppOpenAdsLoaded = false;
    });
    on(A.OnAdRequestSuccessEvent, [this](const BVAdInfo&) {
        T().LogEventAccumulated("ads_appopen_request_success");
        IsAppOpenAdsLoaded = true;
    });
    on(A.OnAdShowEvent, [](const BVAdInfo&) { T().LogEventAccumulated("ads_appopen_show"); });
    on(A.OnAdShowFailedEvent,
       [](const BVAdError& e) { T().LogEventAccumulated("ads_appopen_show_failed", {"reason", e.ToString()}); });
    on(A.OnAdClosedEvent, [](const BVAdInfo&) { T().LogEventAccumulated("ads_appopen_closed"); });
    on(A.OnAdPaidEvent, [](const BVAdImpressionData& d) { T().LogEvent("ads_appopen_paid", "revenue", d.Revenue); });

    // Every paid impression.
    on(BVAdsEvent::OnAdPaidEvent, [](const BVAdImpressionData& d) {
        T().LogAdImpression(d.Platform, d.Source, d.UnitName, d.Format, d.Revenue, d.Currency);
        BV_MMPManager::Instance().LogAdRevenue(d.Platform, d.Revenue, d.Currency);
    });
}

}  // namespace Brivane

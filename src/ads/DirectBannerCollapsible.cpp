// The collapsible banner component.
#include "ads/DirectBannerCollapsible.h"

#include "ads/BVAdsConfig.h"
#include "ads/BVAdsEvent.h"

namespace Brivane::Ads {

// Keeps one banner view and the marks that describe it. Initialize just stores the unit, position
// and records; Load, called separately, replaces the view and requests an advertisement, and
// OnLoaded shows it straight away. Show and Hide then toggle the loaded view, and DestroyAds drops
// it.
void DirectBannerCollapsible::Initialize(const std::string& id, int targetPos) {
    m_adID = id;
    m_targetPosition = targetPos;
    m_adImpressionData = {};
    m_adImpressionData.Platform = BVAdsConfig::AD_PLATFORM_DIRECT;
    m_adImpressionData.UnitName = id;
    // Revenue is reported as a plain banner, while the other events carry the collapsible format
    // word; OnPaid likewise raises the Banner group.
    m_adImpressionData.Format = BVAdsConfig::AD_FORMAT_BANNER;
    m_adImpressionData.Currency = BVAdsConfig::CURRENCY_USD;
    m_adInfo = {};
    m_adInfo.AdID = id;
    m_adInfo.Format = BVAdsConfig::AD_FORMAT_BANNER_COLLAPSIBLE;
    m_adInfo.Platform = BVAdsConfig::AD_PLATFORM_DIRECT;
}

void DirectBannerCollapsible::Load() {
    if (m_adID.empty() || m_targetPosition != 1 || !m_network) return;
    // A retry or reload comes here with the old view still present, so it is removed before
    // another is created.
    if (m_hasView) m_network->DestroyBanner(AdFormat::BannerCollapsible);
    m_events.BannerCollapsible.OnAdRequest();
    // The new view has nothing loaded yet, so Show does nothing until OnLoaded.
    m_isLoaded = false;
    m_isShowing = false;
    // The view is created at the bottom; its request carries COLLAPSIBLE = AD_POSITION_BOTTOM.
    m_network->CreateBanner(AdFormat::BannerCollapsible, m_adID, false);
    m_hasView = true;
    m_network->LoadAd(AdFormat::BannerCollapsible, m_adID);
}

void DirectBannerCollapsible::OnLoaded(const AdNetworkAdInfo&) {
    m_isLoaded = true;
    m_countRetry = 0;
    m_events.BannerCollapsible.OnAdRequestSuccess(m_adInfo);
    // A loaded banner view displays itself.
    if (m_network) m_network->ShowBanner(AdFormat::BannerCollapsible);
    m_isShowing = true;
}

void DirectBannerCollapsible::OnLoadFailed(const std::string& code) {
    m_events.BannerCollapsible.OnAdRequestFailed({m_adID, code});
    RetryLoad();
}

void DirectBannerCollapsible::Show() {
    if (!m_isLoaded || !m_network) return;
    m_network->ShowBanner(AdFormat::BannerCollapsible);
    m_isShowing = true;
}

void DirectBannerCollapsible::Hide() {
    // Hiding keeps m_isLoaded, so a later Show needs no new request.
    if (!m_isShowing || !m_network) return;
    m_network->HideBanner(AdFormat::BannerCollapsible);
    m_isShowing = false;
}

void DirectBannerCollapsible::DestroyAds() {
    // m_hasView also covers a view whose load has failed or is still pending.
    if (m_hasView && m_network) m_network->DestroyBanner(AdFormat::BannerCollapsible);
    m_hasView = false;
    m_isLoaded = false;
    m_isShowing = false;
}

void DirectBannerCollapsible::OnClicked() {
    m_events.BannerCollapsible.OnAdClicked(m_adInfo);
}
void DirectBannerCollapsible::OnHidden() {
    m_events.BannerCollapsible.OnAdClosed(m_adInfo);
}

void DirectBannerCollapsible::OnPaid(const AdNetworkAdInfo& info) {
    BVAdImpressionData d = Impression(info);
    m_events.Banner.OnAdPaid(d);
    m_events.OnAdPaid(d);
}

}  // namespace Brivane::Ads

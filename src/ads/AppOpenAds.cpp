// The app-open advertisement components.
#include "ads/AppOpenAds.h"

#include "ads/BVAdsConfig.h"
#include "ads/BVAdsEvent.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "framework/UIPopUpManager.h"
#include "profile/IScreenPopups.h"

namespace Brivane::Ads {

bool BVAdFormat::HeldByPopup() const {
    UIPopUpManager* popups = m_popups ? m_popups->Current() : nullptr;
    return popups && popups->IsHoldingAds();
}

namespace {
constexpr const char* TAG = "[Ads] AppOpenAds ";

void FillRecords(const std::string& id, std::string_view platform, BVAdInfo& info, BVAdImpressionData& imp) {
    imp = {};
    imp.Platform = platform;
    imp.UnitName = id;
    imp.Format = BVAdsConfig::AD_FORMAT_APPOPEN;
    imp.Currency = BVAdsConfig::CURRENCY_USD;
    info = {};
    info.AdID = id;
    info.Format = BVAdsConfig::AD_FORMAT_APPOPEN;
    info.Platform = platform;
}
}  // namespace

// ----- mediated -----

void MediationAppOpenAds::Initialize(const std::string& id) {
    m_adID = id;
    FillRecords(id, BVAdsConfig::AD_PLATFORM_MEDIATION, m_adInfo, m_adImpressionData);
    Load();
}

void MediationAppOpenAds::Load() {
    if (m_adID.empty() || m_isLoading || !m_network) return;
    BVAdsEvent::AppOpen.OnAdRequest();
    m_network->LoadAd(AdFormat::AppOpen, m_adID);
    m_isLoading = true;
}

void MediationAppOpenAds::OnLoaded(const AdNetworkAdInfo&) {
    m_isLoading = false;
    m_countRetry = 0;
    m_isLoaded = true;
    BVAdsEvent::AppOpen.OnAdRequestSuccess(m_adInfo);
}

void MediationAppOpenAds::OnLoadFailed(const std::string& code) {
    m_isLoading = false;
    m_isLoaded = false;
    BVAdsEvent::AppOpen.OnAdRequestFailed({m_adID, code});
    RetryLoad();
}

bool MediationAppOpenAds::IsAvailable() const {
    return m_isEnable && !m_adID.empty() && m_network && m_network->IsAdReady(AdFormat::AppOpen, m_adID);
}

void MediationAppOpenAds::Show() {
    if (!IsAvailable() || BVAdsEvent::IsShowingAds || HeldByPopup()) return;
    m_network->ShowAd(AdFormat::AppOpen, m_adID, "");
}

void MediationAppOpenAds::OnDisplayed() {
    m_isShowing = true;
    m_isLoaded = false;
    BVAdsEvent::IsShowingAds = true;
    BVAdsEvent::AppOpen.OnAdShow(m_adInfo);
}

void MediationAppOpenAds::OnHidden() {
    m_isShowing = false;
    BVAdsEvent::AppOpen.OnAdClosed(m_adInfo);
    BVAdsEvent::IsShowingAds = false;
    Load();
}

void MediationAppOpenAds::OnPaid(const AdNetworkAdInfo& info) {
    BVAdImpressionData d = Impression(info);
    d.Platform = BVAdsConfig::AD_PLATFORM_MEDIATION;
    BVAdsEvent::AppOpen.OnAdPaid(d);
    BVAdsEvent::OnAdPaid(d);
}

// ----- second SDK -----

void DirectAppOpenAds::Initialize(const std::string& id) {
    m_adID = id;
    FillRecords(id, BVAdsConfig::AD_PLATFORM_DIRECT, m_adInfo, m_adImpressionData);
    Load();
}

void DirectAppOpenAds::Load() {
    if (m_adID.empty() || m_isLoading || !m_network) return;
    BVAdsEvent::AppOpen.OnAdRequest();
    m_network->LoadAd(AdFormat::AppOpen, m_adID);
    m_isLoading = true;
}

void DirectAppOpenAds::OnLoaded(const AdNetworkAdInfo&) {
    m_isLoading = false;
    m_hasAd = true;
    m_isLoaded = true;
    m_countRetry = 0;
    engine::Engine* e = GetEngine();
    m_loadTime = e ? e->Wall().UtcNow() : std::chrono::system_clock::now();
    BVAdsEvent::AppOpen.OnAdRequestSuccess(m_adInfo);
}

void DirectAppOpenAds::OnLoadFailed(const std::string& code) {
    m_isLoading = false;
    BVAdsEvent::AppOpen.OnAdRequestFailed({m_adID, code});
    RetryLoad();
}

bool DirectAppOpenAds::IsAvailable() const {
    if (!m_hasAd) return false;
    engine::Engine* e = GetEngine();
    auto now = e ? e->Wall().UtcNow() : std::chrono::system_clock::now();
    return now - m_loadTime < EXPIRY;
}

void DirectAppOpenAds::Show() {
    if (!IsAvailable() || BVAdsEvent::IsShowingAds || !m_network || HeldByPopup()) return;
    m_network->ShowAd(AdFormat::AppOpen, m_adID, "");
}

void DirectAppOpenAds::DestroyAds() {
    m_hasAd = false;
    m_isLoaded = false;
}

void DirectAppOpenAds::OnDisplayed() {
    m_isShowing = true;
    BVAdsEvent::IsShowingAds = true;
    BVAdsEvent::AppOpen.OnAdShow(m_adInfo);
}

void DirectAppOpenAds::OnClicked() {
    BVAdsEvent::AppOpen.OnAdClicked(m_adInfo);
}

void DirectAppOpenAds::OnHidden() {
    m_isShowing = false;
    BVAdsEvent::AppOpen.OnAdClosed(m_adInfo);
    BVAdsEvent::IsShowingAds = false;
    DestroyAds();
    Load();
}

void DirectAppOpenAds::OnDisplayFailed(const std::string& code) {
    BVAdsEvent::AppOpen.OnAdShowFailed({m_adID, code});
    DestroyAds();
    Load();
}

void DirectAppOpenAds::OnPaid(const AdNetworkAdInfo& info) {
    BVAdImpressionData d = Impression(info);
    d.Platform = BVAdsConfig::AD_PLATFORM_DIRECT;
    BVAdsEvent::AppOpen.OnAdPaid(d);
    BVAdsEvent::OnAdPaid(d);
}

void DirectAppOpenAds::OnApplicationForeground() {
    if (m_isEnable) StartCoroutine(ShowAtFrameEnd());
}

engine::Task DirectAppOpenAds::ShowAtFrameEnd() {
    co_await engine::NextFrame();
    engine::Log::Info(std::string(TAG) + "back in the foreground");
    Show();
}

}  // namespace Brivane::Ads

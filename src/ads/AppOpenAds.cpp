// The app-open advertisement components.
#include "ads/AppOpenAds.h"

#include "ads/BVAdsConfig.h"
#include "ads/BVAdsEvent.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/task/Task.h"
#include "framework/UIPopUpManager.h"
#include "profile/IScreenPopups.h"

namespace Brivane::Ads {

// Runs both app-open components through one cycle: Initialize fills the records and calls Load,
// the network answers through OnLoaded or OnLoadFailed, Show hands the unit to the network, and
// OnHidden starts the next load. A failed load goes through the base's RetryLoad. Both test the
// shared m_events.IsShowingAds before showing and set it once displayed. They differ in readiness:
// the mediated one asks the network, the direct one relies on its own m_hasAd mark and load time.
// HeldByPopup treats a missing popup manager as nothing held.
bool BVAdFormat::HeldByPopup() const {
    UIPopUpManager* popups = m_popups ? m_popups->Current() : nullptr;
    return popups && popups->IsHoldingAds();
}

namespace {
constexpr const char* TAG = "[Ads] AppOpenAds ";

// Both records are reset first, so a second Initialize keeps no revenue or placement from an
// earlier unit.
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
    // An empty identifier turns the format off; m_isLoading keeps a second request from going out
    // before the first is answered.
    if (m_adID.empty() || m_isLoading || !m_network) return;
    m_events.AppOpen.OnAdRequest();
    m_network->LoadAd(AdFormat::AppOpen, m_adID);
    m_isLoading = true;
}

void MediationAppOpenAds::OnLoaded(const AdNetworkAdInfo&) {
    m_isLoading = false;
    m_countRetry = 0;
    m_isLoaded = true;
    m_events.AppOpen.OnAdRequestSuccess(m_adInfo);
}

void MediationAppOpenAds::OnLoadFailed(const std::string& code) {
    m_isLoading = false;
    m_isLoaded = false;
    m_events.AppOpen.OnAdRequestFailed({m_adID, code});
    RetryLoad();
}

bool MediationAppOpenAds::IsAvailable() const {
    return m_isEnable && !m_adID.empty() && m_network && m_network->IsAdReady(AdFormat::AppOpen, m_adID);
}

void MediationAppOpenAds::Show() {
    if (!IsAvailable() || m_events.IsShowingAds || HeldByPopup()) return;
    m_network->ShowAd(AdFormat::AppOpen, m_adID, "");
}

void MediationAppOpenAds::OnDisplayed() {
    m_isShowing = true;
    m_isLoaded = false;
    m_events.IsShowingAds = true;
    m_events.AppOpen.OnAdShow(m_adInfo);
}

void MediationAppOpenAds::OnHidden() {
    m_isShowing = false;
    m_events.AppOpen.OnAdClosed(m_adInfo);
    // Cleared after OnAdClosed, so its handlers still see an advertisement as showing.
    m_events.IsShowingAds = false;
    Load();
}

void MediationAppOpenAds::OnPaid(const AdNetworkAdInfo& info) {
    BVAdImpressionData d = Impression(info);
    d.Platform = BVAdsConfig::AD_PLATFORM_MEDIATION;
    // One payment is raised twice, for app-open listeners and for the listeners of all revenue.
    m_events.AppOpen.OnAdPaid(d);
    m_events.OnAdPaid(d);
}

// ----- second SDK -----

void DirectAppOpenAds::Initialize(const std::string& id) {
    m_adID = id;
    FillRecords(id, BVAdsConfig::AD_PLATFORM_DIRECT, m_adInfo, m_adImpressionData);
    Load();
}

void DirectAppOpenAds::Load() {
    if (m_adID.empty() || m_isLoading || !m_network) return;
    m_events.AppOpen.OnAdRequest();
    m_network->LoadAd(AdFormat::AppOpen, m_adID);
    m_isLoading = true;
}

void DirectAppOpenAds::OnLoaded(const AdNetworkAdInfo&) {
    m_isLoading = false;
    m_hasAd = true;
    m_isLoaded = true;
    m_countRetry = 0;
    engine::Engine* e = GetEngine();
    // Must be the same clock that IsAvailable reads, or the age computed there means nothing.
    m_loadTime = e ? e->Wall().UtcNow() : std::chrono::system_clock::now();
    m_events.AppOpen.OnAdRequestSuccess(m_adInfo);
}

void DirectAppOpenAds::OnLoadFailed(const std::string& code) {
    m_isLoading = false;
    m_events.AppOpen.OnAdRequestFailed({m_adID, code});
    RetryLoad();
}

bool DirectAppOpenAds::IsAvailable() const {
    if (!m_hasAd) return false;
    engine::Engine* e = GetEngine();
    auto now = e ? e->Wall().UtcNow() : std::chrono::system_clock::now();
    // Strictly less: loaded at 10:00, it is available at 13:59 and no longer at 14:00.
    return now - m_loadTime < EXPIRY;
}

void DirectAppOpenAds::Show() {
    if (!IsAvailable() || m_events.IsShowingAds || !m_network || HeldByPopup()) return;
    m_network->ShowAd(AdFormat::AppOpen, m_adID, "");
}

// Clears the marks without calling the network, so IsAvailable is false until the next OnLoaded.
void DirectAppOpenAds::DestroyAds() {
    m_hasAd = false;
    m_isLoaded = false;
}

void DirectAppOpenAds::OnDisplayed() {
    m_isShowing = true;
    m_events.IsShowingAds = true;
    m_events.AppOpen.OnAdShow(m_adInfo);
}

void DirectAppOpenAds::OnClicked() {
    m_events.AppOpen.OnAdClicked(m_adInfo);
}

void DirectAppOpenAds::OnHidden() {
    m_isShowing = false;
    m_events.AppOpen.OnAdClosed(m_adInfo);
    m_events.IsShowingAds = false;
    // The advertisement is used up; without this IsAvailable would stay true until the expiry.
    DestroyAds();
    Load();
}

void DirectAppOpenAds::OnDisplayFailed(const std::string& code) {
    m_events.AppOpen.OnAdShowFailed({m_adID, code});
    DestroyAds();
    // Loads at once, without the back-off that a failed load gets.
    Load();
}

void DirectAppOpenAds::OnPaid(const AdNetworkAdInfo& info) {
    BVAdImpressionData d = Impression(info);
    d.Platform = BVAdsConfig::AD_PLATFORM_DIRECT;
    m_events.AppOpen.OnAdPaid(d);
    m_events.OnAdPaid(d);
}

void DirectAppOpenAds::OnApplicationForeground() {
    // The enable mark is tested here; Show and IsAvailable do not look at it.
    if (m_isEnable) StartCoroutine(ShowAtFrameEnd());
}

engine::Task DirectAppOpenAds::ShowAtFrameEnd() {
    co_await engine::NextFrame();
    engine::Log::Info(std::string(TAG) + "back in the foreground");
    // Show runs its checks after the frame's wait, so a popup or advertisement that appeared
    // meanwhile still stops it.
    Show();
}

}  // namespace Brivane::Ads

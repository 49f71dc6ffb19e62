// The mediation adapter's banner, medium rectangle, app-open and collapsible-banner
// calls, with the banner heights in pixels.
#include <cmath>

#include "ads/BVAdFormat.h"
#include "ads/MediationAdsController.h"

namespace Brivane::Ads {

// Creates, shows, hides and removes the banner and medium rectangle views, and passes app-open and
// collapsible calls on to their components. The target position and m_allowBannerShow hold what
// the game wants, and the current position and loaded marks hold what exists; LoadBanner brings
// the two together, and HandleLoaded applies the wish to show. The components are null until
// InitializeConsent, and calls before then do nothing or answer false.
int MediationAdsController::HeightInPixels(float dp) const {
    float dpi = m_network ? m_network->ScreenDpi() : 160.0f;
    // 50 dp at 320 dpi gives 100 pixels; at 200 dpi the exact 62.5 becomes 62.
    return int(std::nearbyint(dp * dpi / 160.0f));  // ties to even
}

void MediationAdsController::LoadBanner() {
    if (!m_isInitCompleted || m_targetBannerPos == 0 || m_bannerID.empty() || !m_network) return;
    // A view for this position already exists or is loading, so it is kept unless its load failed;
    // the retry relies on that exception to get a new view.
    if (m_currentBannerPos == m_targetBannerPos && !m_isBannerFailedLoad) return;
    if (m_hasBanner) m_network->DestroyBanner(AdFormat::Banner);
    m_currentBannerPos = m_targetBannerPos;
    m_isBannerLoaded = false;
    m_isBannerFailedLoad = false;
    // Bottom-centre for 1, top-centre otherwise; adaptive, on opaque white.
    m_network->CreateBanner(AdFormat::Banner, m_bannerID, m_targetBannerPos != 1);
    m_hasBanner = true;
    int dp = m_network->AdaptiveBannerHeight();
    // A height of 0 means no adaptive size is known, so a fixed one is used.
    if (dp == 0) dp = m_network->IsTablet() ? 90 : 50;
    m_bannerHeight = HeightInPixels(float(dp));
}

void MediationAdsController::ShowBanner() {
    // Remembered even before the SDK is ready: HandleLoaded reads it when the banner arrives.
    m_allowBannerShow = true;
    if (!m_isInitCompleted) return;
    if (m_isBannerLoaded) m_network->ShowBanner(AdFormat::Banner);
    else LoadBanner();
}

void MediationAdsController::HideBanner() {
    m_allowBannerShow = false;
    if (m_isInitCompleted && !m_bannerID.empty() && m_network) m_network->HideBanner(AdFormat::Banner);
}

void MediationAdsController::UpdateBannerOption(int bannerPos) {
    // Before the start is complete the position is just stored, and PreloadCheck creates the
    // banner from it.
    m_targetBannerPos = bannerPos;
    if (!m_isInitCompleted || !m_network) return;
    if (bannerPos != 0 && bannerPos != m_currentBannerPos) {
        LoadBanner();
    } else if (bannerPos == 0 && m_hasBanner) {
        m_network->DestroyBanner(AdFormat::Banner);
        m_hasBanner = false;
        m_isBannerLoaded = false;
        m_currentBannerPos = 0;  // so a later position creates it again
    }
}

void MediationAdsController::LoadMREC() {
    if (!m_isInitCompleted || m_MRECsID.empty() || !m_network) return;
    // Unlike the banner, each call rebuilds the view, which is how a retry gets a new request.
    if (m_hasMREC) m_network->DestroyBanner(AdFormat::MREC);
    m_isMRECLoaded = false;
    m_network->CreateBanner(AdFormat::MREC, m_MRECsID, false);  // bottom-centre, refreshing itself
    m_hasMREC = true;
    m_MRECHeight = HeightInPixels(250.0f);
}

void MediationAdsController::ShowMRec() {
    // m_hasMREC is set in LoadMREC after its network test, so the pointer needs no test here.
    if (m_isInitCompleted && m_hasMREC) m_network->ShowBanner(AdFormat::MREC);
}

void MediationAdsController::HideMRec() {
    if (m_isInitCompleted && m_hasMREC) m_network->HideBanner(AdFormat::MREC);
}

void MediationAdsController::ShowAppOpen() {
    if (m_appOpenAd) m_appOpenAd->Show();
}

bool MediationAdsController::IsAppOpenAdsAvailable() const { return m_appOpenAd && m_appOpenAd->IsAvailable(); }

void MediationAdsController::LoadBannerCollapsible() {
    if (m_bannerCollapsible) m_bannerCollapsible->Load();
}
bool MediationAdsController::IsBannerCollapsibleLoaded() const {
    return m_bannerCollapsible && m_bannerCollapsible->IsAvailable();
}
bool MediationAdsController::IsBannerCollapsibleShowing() const {
    return m_bannerCollapsible && m_bannerCollapsible->IsShowing();
}
void MediationAdsController::ShowBannerCollapsible() {
    if (m_bannerCollapsible) m_bannerCollapsible->Show();
}
void MediationAdsController::HideBannerCollapsible() {
    if (m_bannerCollapsible) m_bannerCollapsible->Hide();
}
void MediationAdsController::DestroyBannerCollapsible() {
    if (m_bannerCollapsible) m_bannerCollapsible->DestroyAds();
}

}  // namespace Brivane::Ads

// The ad network layer the adapter speaks to: the calls a mediation SDK and a second
// (direct) SDK offer for every format, and the callbacks they make. Calls are made on
// the main thread; callbacks arrive on the network's own threads, so a listener moves
// them to the main thread before it touches game state.
#pragma once
#include <string>
#include <string_view>

namespace Brivane::Ads {

enum class AdFormat { Interstitial, Rewarded, Banner, MREC, AppOpen, BannerCollapsible };

// "interstitial", "rewarded", "banner", "mrec", "app_open", "banner_collapsible"
std::string_view AdFormatKey(AdFormat format);
// The SDK's own format name ("INTER", "REWARDED", ...).
std::string_view AdFormatLabel(AdFormat format);
bool ParseAdFormatKey(std::string_view key, AdFormat& out);

// What the network tells about one advertisement.
struct AdNetworkAdInfo {
    std::string UnitId;
    std::string NetworkName;
    std::string Placement;
    double Revenue = 0;
};

class IAdNetworkListener {
public:
    virtual ~IAdNetworkListener() = default;
    virtual void OnSdkInitialized(bool success) = 0;
    virtual void OnDirectSdkInitialized() = 0;
    virtual void OnAdLoaded(AdFormat format, const AdNetworkAdInfo& info) = 0;
    virtual void OnAdLoadFailed(AdFormat format, const std::string& unitId, const std::string& errorCode) = 0;
    virtual void OnAdDisplayed(AdFormat format, const AdNetworkAdInfo& info) = 0;
    virtual void OnAdDisplayFailed(AdFormat format, const AdNetworkAdInfo& info, const std::string& errorCode) = 0;
    virtual void OnAdClicked(AdFormat format, const AdNetworkAdInfo& info) = 0;
    virtual void OnAdHidden(AdFormat format, const AdNetworkAdInfo& info) = 0;
    virtual void OnRewardReceived(const AdNetworkAdInfo& info) = 0;
    virtual void OnRevenuePaid(AdFormat format, const AdNetworkAdInfo& info) = 0;
    // The application-state notifier: the app came back to the foreground.
    virtual void OnApplicationForeground() = 0;
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    // The listener must outlive the network's callbacks: Shutdown() before it goes.
    virtual void SetListener(IAdNetworkListener* listener) = 0;
    // Stops the network's threads; no callback arrives after it returns.
    virtual void Shutdown() = 0;

    // Consent SDK: whether advertisements may be requested with personal data.
    virtual bool CanRequestAds() const = 0;
    // Mediation SDK start.
    virtual void SetUserConsent(bool consent) = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;
    // Second SDK start.
    virtual void InitializeDirectSdk() = 0;

    // Full-screen formats (interstitial, rewarded, app-open) and the collapsible banner's load.
    virtual void LoadAd(AdFormat format, const std::string& unitId) = 0;
    virtual bool IsAdReady(AdFormat format, const std::string& unitId) const = 0;
    virtual void ShowAd(AdFormat format, const std::string& unitId, const std::string& placement) = 0;

    // Banner views (banner, medium rectangle, collapsible banner). Creating a banner
    // or medium rectangle starts its load; the collapsible banner loads by LoadAd.
    virtual void CreateBanner(AdFormat format, const std::string& unitId, bool atTop) = 0;
    virtual void ShowBanner(AdFormat format) = 0;
    virtual void HideBanner(AdFormat format) = 0;
    virtual void DestroyBanner(AdFormat format) = 0;

    // Adaptive banner height for the full screen width, in density-independent units
    // (0 when the SDK cannot tell), the tablet test and the screen's dots per inch.
    virtual int AdaptiveBannerHeight() const = 0;
    virtual bool IsTablet() const = 0;
    virtual float ScreenDpi() const = 0;
};

}  // namespace Brivane::Ads

// The ad network adapter the game uses: speaks to an ad network (the mediation SDK
// and the second SDK behind IAdNetwork), turns its callbacks into the game's ad
// events and records, keeps one advertisement of each format loaded and reloads it
// with a back-off of 2^min(6, n) seconds of game time after the n-th failure in a row.
//
// Every network callback is moved to the main thread before it touches anything, and
// an action still queued when the adapter goes is dropped.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ads/AdNetwork.h"
#include "ads/AdsController.h"
#include "ads/BVAdRecords.h"

namespace engine {
class Engine;
}

namespace Brivane {
struct IScreenPopups;
}

namespace Brivane::Ads {

struct BVAdsEvent;

class MediationAdsController : public AdsController, public IAdNetworkListener {
public:
    static constexpr const char* ADS_PLATFORM = "AppLovin";
    static constexpr const char* REVENUE_CURRENCY = "USD";
    static constexpr double CONSENT_DELAY = 0.5;
    static constexpr double SHOWING_CLEAR_DELAY = 0.2;
    static constexpr double REWARD_SETTLE_TIME = 0.1;
    static constexpr double BACKUP_FIRST_REQUEST_DELAY = 1.0;

    // The advertisements' moments are raised on `events`.
    // with the unit identifiers of `settings`.
    MediationAdsController(engine::Engine& engine, std::unique_ptr<IAdNetwork> network, BVAdsEvent& events,
                           BVAdsSettings settings);
    ~MediationAdsController() override;
    // The app-open advertisement asks these whether a shown tutorial holds it back.
    void SetPopups(IScreenPopups* popups) { m_popups = popups; }
    void OnDestroy() override;

    // The retry back-off after the n-th consecutive failure.
    static double RetryTime(int retryCount);
    IAdNetwork* Network() { return m_network.get(); }

    void InitializeConsent(Callback onConsentCompleted, Callback onConsentShowing, bool skipConsent) override;
    void SetupSetting(const BVAdsSettings& adsSettings, int bannerPos, bool appOpenEnable,
                      bool loadInterstitialBackup) override;
    void UpdateSetting(int bannerPos, bool appOpenEnable) override;

    bool IsInterstitialAdsLoaded() const override;
    void ShowInterstitialAds() override;
    void RequestInterstitialAds() override;
    void UpdateInterstitialConfig(bool isLoadBackupID) override { m_allowLoadInterstitialBackup = isLoadBackupID; }
    bool IsRewardedVideoLoaded() const override { return m_isRewardedLoaded; }
    void ShowRewardedVideo(Callback showSuccess, Callback showFailed) override;

    void UpdateAppOpenSetting(bool enable) override;
    void UpdateBannerOption(int bannerPos) override;
    void LoadBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    int GetBannerHeight() const override { return m_bannerHeight; }
    void ShowAppOpen() override;
    bool IsAppOpenAdsAvailable() const override;
    void ShowMRec() override;
    void HideMRec() override;
    int GetMRECHeight() const override { return m_MRECHeight; }
    void LoadBannerCollapsible() override;
    bool IsBannerCollapsibleLoaded() const override;
    bool IsBannerCollapsibleShowing() const override;
    void ShowBannerCollapsible() override;
    void HideBannerCollapsible() override;
    void DestroyBannerCollapsible() override;

    // What tests and the driver read.
    int CountRetryInterstitial() const { return m_countRetryInterstitial; }
    int CountRetryRewarded() const { return m_countRetryRewarded; }
    bool IsInitCompleted() const { return m_isInitCompleted; }
    bool IsBannerShowAllowed() const { return m_allowBannerShow; }
    int CurrentBannerPos() const { return m_currentBannerPos; }
    BVAdFormat* AppOpenAd() const { return m_appOpenAd; }
    BVAdFormat* BannerCollapsible() const { return m_bannerCollapsible; }

    // IAdNetworkListener (network threads): each hops to the main thread.
    void OnSdkInitialized(bool success) override;
    void OnDirectSdkInitialized() override;
    void OnAdLoaded(AdFormat format, const AdNetworkAdInfo& info) override;
    void OnAdLoadFailed(AdFormat format, const std::string& unitId, const std::string& errorCode) override;
    void OnAdDisplayed(AdFormat format, const AdNetworkAdInfo& info) override;
    void OnAdDisplayFailed(AdFormat format, const AdNetworkAdInfo& info, const std::string& errorCode) override;
    void OnAdClicked(AdFormat format, const AdNetworkAdInfo& info) override;
    void OnAdHidden(AdFormat format, const AdNetworkAdInfo& info) override;
    void OnRewardReceived(const AdNetworkAdInfo& info) override;
    void OnRevenuePaid(AdFormat format, const AdNetworkAdInfo& info) override;
    void OnApplicationForeground() override;

private:
    void Hop(std::function<void()> action);
    void InitializeMediation();
    void HandleSdkInitialized(bool success);
    void PreloadCheck();
    void DirectCheck();
    BVAdInfo MakeInfo(AdFormat format, const AdNetworkAdInfo& info) const;
    BVAdImpressionData MakeImpression(AdFormat format, const AdNetworkAdInfo& info) const;
    BVAdFormat* Component(AdFormat format) const;

    // Main-thread handlers.
    void HandleLoaded(AdFormat format, const AdNetworkAdInfo& info);
    void HandleLoadFailed(AdFormat format, const std::string& unitId, const std::string& code);
    void HandleDisplayed(AdFormat format, const AdNetworkAdInfo& info);
    void HandleDisplayFailed(AdFormat format, const AdNetworkAdInfo& info, const std::string& code);
    void HandleHidden(AdFormat format, const AdNetworkAdInfo& info);
    void HandleReward();
    void HandlePaid(AdFormat format, const AdNetworkAdInfo& info);

    void RequestInterstitialBackup();
    void LoadRewardedAd();
    void LoadMREC();
    void FinishRewarded(bool success);
    int HeightInPixels(float dp) const;

    engine::Task ConsentThenInit();
    engine::Task AfterGameTime(double seconds, std::function<void()> action);
    engine::Task AfterRealTime(double seconds, std::function<void()> action);

    engine::Engine& m_engine;
    std::unique_ptr<IAdNetwork> m_network;
    BVAdsEvent& m_events;
    BVAdsSettings m_adsSettings;
    IScreenPopups* m_popups = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::string m_interstitialBackupID;
    std::string m_sdkKey;

    bool m_isAppOpenMediated = false;
    bool m_isDirectInitSuccess = false;
    bool m_isLoadingInterstitial = false;
    int m_countRetryInterstitial = 0;
    std::optional<BVAdInfo> m_interstitialInfor;
    bool m_isLoadingInterstitialBackup = false;
    int m_countRetryInterstitialBackup = 0;
    std::optional<BVAdInfo> m_interstitialBackupInfor;

    Callback m_showRewardVideoSuccess, m_showRewardVideoFailed;
    bool m_isLoadingRewarded = false;
    int m_countRetryRewarded = 0;
    bool m_isCompletedCloseRewardVideo = false;
    bool m_isCompletedReward = false;

    int m_currentBannerPos = -1;
    bool m_allowBannerShow = false;
    bool m_isBannerFailedLoad = false;
    int m_countRetryBanner = 0;
    int m_countRetryMREC = 0;
    bool m_hasBanner = false, m_hasMREC = false;

    Callback m_consentFormShowing, m_requestConsentCompleted;
};

}  // namespace Brivane::Ads

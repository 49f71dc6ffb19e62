// The game's single entry point for advertisements: decides whether one may be shown
// (level gates, time intervals, first-install rule, remote settings), drives the ad
// network adapter, keeps the player behind the Loading overlay while a rewarded
// advertisement loads, tells the player when none is available, and logs every step
// of every advertisement to analytics and attribution.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdNetwork.h"
#include "ads/AdsController.h"
#include "ads/BVAdsSettings.h"
#include "config/RemoteConfigDataModel.h"
#include "framework/PersistentManager.h"

namespace engine {
class PreferenceStore;
}

namespace Brivane::Ads {
struct BVAdsEvent;
}

namespace Brivane {

class BVGameConfig;
class BV_MMPManager;
class EventDispatcher;
class TrackingManager;
class UILoadingScreen;
struct IScreenPopups;
namespace Tessly {
class ProfileManager;
}

class AdsManager : public PersistentManager {
public:
    using Callback = std::function<void()>;
    using NetworkFactory = std::function<std::unique_ptr<Ads::IAdNetwork>(engine::Engine&)>;

    static constexpr const char* REWARDED = "rewarded";
    static constexpr float STEP_TIME_WAIT = 0.2f;
    static constexpr const char* LOG_TAG = "[AdsManager] ";
    static constexpr const char* FIRST_TIME_JOINGAME_SHOW_ADS = "first_time_joingame_show_ads";
    static constexpr const char* NO_NETWORK_TEXT = "No network available, please connect to the network and try again!";

    // The adapter raises the advertisements' moments on `events`, which the policy hears.
    AdsManager(EventDispatcher& bus, engine::PreferenceStore& prefs, BVGameConfig& buildConfig,
               TrackingManager& tracking, BV_MMPManager& mmp, Tessly::ProfileManager& profile,
               UILoadingScreen& loading, IScreenPopups& popups, Ads::BVAdsEvent& events);

    // The adapter; created on first need on this manager's node.
    Ads::AdsController* CurrentAdsController = nullptr;
    Ads::BVAdsEvent& Events() { return m_adsEvents; }

    bool IsAppOpenAdsLoaded = false;
    int CountGamePlayAds = 0;
    bool IsInitSDKSuccess = false;
    bool IsConsentCompleted = false;
    bool IsConsentShowing = false;

    void InitConsent(bool skipConsent);
    void SetupConfig(const Tessly::RemoteConfigDataModel* remoteConfigData);
    void TesslyShowInterstitial(bool forceShowAds = false, const std::string& placement = "");
    // The interstitial chance when the player leaves a level's end (won: the result board;
    // else the lose board or the quit question). Besides the rules above it keeps the pacing
    // rules of the remote settings: none after a loss or a level that took a continue
    // (InterstitialNotAfterLoss), none before InterstitialLevelsBetween levels have ended
    // since the last one, and none within RewardedTimeShow of a rewarded advertisement even
    // for the first of a run (RewardedTimeShowFirst).
    void TesslyShowInterstitialAfterLevel(bool won);
    bool ShowInterstitialAds(bool forceShowAds, const std::string& placement);
    void ViewRewardedVideo(Callback viewAdsSuccess, Callback viewAdsFailure, const std::string& placement,
                           bool showAdsNotAvailable);
    // The form every rewarded placement uses: no failure action, the notice when none is available.
    void ShowRewardedAds(const std::string& placement, Callback onSuccess) {
        ViewRewardedVideo(std::move(onSuccess), nullptr, placement, true);
    }
    void ShowBannerInGame();
    void HideBannerIngame();
    void ShowAppOpenAds();
    bool IsBannerAvailable() const;
    int GetBannerHeight() const;
    int GetMRECHeight() const;
    bool IsAdsAvailable() const;

    void HideBanner();
    void ShowBanner();
    bool IsInterstitialAdsLoaded();
    bool HasVideoRewawrded();
    bool IsMRECLoaded();
    void ShowMREC();
    void HideMREC();
    bool IsBannerCollapsibleAvailable();
    void LoadBannerCollapsible();
    bool IsBannerCollapsibleShowing();
    void ShowBannerCollapsible();
    void HideBannerCollapsible();
    void DestroyBannerCollapsible();
    bool IsNetworkNotAvailable() const;
    void DetectAdsMediation();

    const Tessly::RemoteConfigDataModel& RemoteData() const { return m_remoteData; }
    bool IsWaitingAdsRewardedShow() const { return m_isWaitingAdsRewardedShow; }
    bool IsInit() const { return m_isInit; }
    // The last "no advertisement" message (title, text), for the driver and tests.
    const std::string& LastNoAdsTitle() const { return m_lastNoAdsTitle; }
    const std::string& LastNoAdsText() const { return m_lastNoAdsText; }
    // The network behind the adapter (null with the base adapter).
    Ads::IAdNetwork* Network() const;

    // Wiring by the app and tests.
    void SetSkipAdsProvider(std::function<bool()> provider);  // BVGameConfig.IsSkipAds
    void SetNetworkReachableProvider(std::function<bool()> provider);
    void SetNetworkFactory(NetworkFactory factory);              // the simulated network by default
    void SetPlayerLevelProvider(std::function<int()> provider);  // the profile's level by default
    // The unit identifiers; "Settings/AdsSettings" when none are given before the adapter is made.
    void SetAdsSettings(Ads::BVAdsSettings settings) { m_adsSettings = std::move(settings); }
    const Ads::BVAdsSettings& AdsSettings();
    // Shows the "no advertisement" message; the current screen's notification popup by default.
    void SetNoAdsMessageHook(std::function<void(const std::string&, const std::string&)> hook);

  protected:
    void OnCreated() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Initialize();
    void SubscribeTracking();
    void UnsubscribeAll();
    void NoAdsToShow(Callback success, Callback failure, bool showAdsNotAvailable);
    engine::Task WaitAdsRewardedShow(Callback success, Callback failure, bool showAdsNotAvailable);
    double Now() const;
    int PlayerLevel() const;
    void OnAdsStatusChange();

    struct Wiring {
        std::function<bool()> skipAds;
        std::function<bool()> reachable;
        NetworkFactory factory;
        std::function<int()> level;
        std::function<void(const std::string&, const std::string&)> noAdsMessage;
    };

    EventDispatcher& m_bus;
    engine::PreferenceStore& m_prefs;
    BVGameConfig& m_buildConfig;
    TrackingManager& m_tracking;
    BV_MMPManager& m_mmp;
    Tessly::ProfileManager& m_profile;
    UILoadingScreen& m_loading;
    IScreenPopups& m_popups;
    Ads::BVAdsEvent& m_adsEvents;
    Wiring m_wiring;
    std::optional<Ads::BVAdsSettings> m_adsSettings;
    bool m_isInit = false;
    float m_countTimeInterstitialAds = 0;
    float m_countTimeRewardedAds = 0;
    bool m_wasShowAsdFirstTime = false;
    bool m_continuedThisLevel = false;  // a continue was watched since the last level end
    int m_levelsSinceInterstitial = 0;  // level ends since the last interstitial was shown
    Tessly::RemoteConfigDataModel m_remoteData;
    bool m_isWaitingAdsRewardedShow = false;
    bool m_isRewardedLoadFailed = false;
    std::string m_rewardedPlacement, m_interstitialPlacement;
    std::string m_lastNoAdsTitle, m_lastNoAdsText;
    std::vector<std::function<void()>> m_unsubscribe;
    bool m_listening = false;
};

}  // namespace Brivane

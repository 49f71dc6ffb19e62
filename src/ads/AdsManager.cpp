// The ad policy: start-up, interstitial rules, the rewarded flow and its wait, the
// "no advertisement" notice, banners and app-open.
#include "ads/AdsManager.h"

#include "ads/AdNetworkSettings.h"
#include "ads/BVAdsEvent.h"
#include "ads/BVAdsSettings.h"
#include "ads/MediationAdsController.h"
#include "ads/SimulatedAdNetwork.h"
#include "analytics/BV_MMPManager.h"
#include "analytics/TrackingManager.h"
#include "config/BVGameConfig.h"
#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"
#include "framework/GameServices.h"
#include "framework/UILoadingScreen.h"
#include "framework/UIPopUpManager.h"
#include "profile/ProfileManager.h"

namespace Brivane {

Ads::AdsController* AdsManager::CurrentAdsController = nullptr;

namespace {
struct Wiring {
    std::function<bool()> skipAds;
    std::function<bool()> reachable;
    AdsManager::NetworkFactory factory;
    std::function<int()> level;
    std::function<void(const std::string&, const std::string&)> noAdsMessage;
};
Wiring& W() {
    static Wiring w;
    return w;
}

void Log(const std::string& message) {
    engine::Log::Info(std::string(AdsManager::LOG_TAG) + message);
}
}  // namespace

void AdsManager::SetSkipAdsProvider(std::function<bool()> p) {
    W().skipAds = std::move(p);
}
void AdsManager::SetNetworkReachableProvider(std::function<bool()> p) {
    W().reachable = std::move(p);
}
void AdsManager::SetNetworkFactory(NetworkFactory f) {
    W().factory = std::move(f);
}
void AdsManager::SetPlayerLevelProvider(std::function<int()> p) {
    W().level = std::move(p);
}
void AdsManager::SetNoAdsMessageHook(std::function<void(const std::string&, const std::string&)> h) {
    W().noAdsMessage = std::move(h);
}
void AdsManager::ResetWiring() {
    W() = {};
}

void AdsManager::InitSingleton() {}

void AdsManager::OnEnable() {
    if (m_listening) return;
    m_listening = true;
    EventDispatcher::Instance().RegisterListener(BVEventID::AdsStatusChange,
                                                 EventHandler::Bind<&AdsManager::OnAdsStatusChange>(this));
}

void AdsManager::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    if (EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(BVEventID::AdsStatusChange,
                                                   EventHandler::Bind<&AdsManager::OnAdsStatusChange>(this));
}

void AdsManager::OnDestroy() {
    UnsubscribeAll();
    OnDisable();
    if (CurrentAdsController && &CurrentAdsController->GetNode() == &GetNode())
        CurrentAdsController = nullptr;
    SingletonMono<AdsManager>::OnDestroy();
}

void AdsManager::OnAdsStatusChange() {
    DetectAdsMediation();
}

double AdsManager::Now() const {
    engine::Engine* e = GetEngine();
    return e ? e->Clock().Time() : 0.0;
}

int AdsManager::PlayerLevel() const {
    if (W().level) return W().level();
    if (auto* p = Tessly::ProfileManager::InstanceIfExists()) return p->Level();
    return 0;
}

void AdsManager::DetectAdsMediation() {
    if (CurrentAdsController) return;
    engine::Engine* e = GetEngine();
    if (!e) {
        CurrentAdsController = &GetNode().AddBehaviour<Ads::AdsController>();
        return;
    }
    std::unique_ptr<Ads::IAdNetwork> network;
    if (W().factory) {
        network = W().factory(*e);
    } else {
        std::string error;
        auto text = e->Res().LoadText("Settings/AdNetwork");
        Ads::AdNetworkBehaviour b =
            text ? Ads::AdNetworkBehaviour::FromText(*text, &error) : Ads::AdNetworkBehaviour{};
        if (!error.empty())
            engine::Log::Warning(std::string(LOG_TAG) + error + "; the simulated network uses defaults");
        network = std::make_unique<Ads::SimulatedAdNetwork>(*e, std::move(b));
    }
    CurrentAdsController = &GetNode().AddBehaviour<Ads::MediationAdsController>(*e, std::move(network));
}

Ads::IAdNetwork* AdsManager::Network() const {
    auto* m = dynamic_cast<Ads::MediationAdsController*>(CurrentAdsController);
    return m ? m->Network() : nullptr;
}

// ----- start -----

void AdsManager::InitConsent(bool) {
    DetectAdsMediation();
    CurrentAdsController->InitializeConsent(
        [this] {
            IsConsentCompleted = true;
            IsConsentShowing = false;
        },
        [this] { IsConsentShowing = true; }, false);
}

void AdsManager::SetupConfig(const Tessly::RemoteConfigDataModel* remoteConfigData) {
    m_remoteData = remoteConfigData ? *remoteConfigData : Tessly::RemoteConfigDataModel{};
    if (!m_isInit) {
        Initialize();
        return;
    }
    DetectAdsMediation();
    CurrentAdsController->UpdateSetting(m_remoteData.BannerPosition, m_remoteData.AppOpenEnable);
}

void AdsManager::Initialize() {
    m_isInit = true;
    DetectAdsMediation();
    engine::Engine* e = GetEngine();
    CurrentAdsController->SetupSetting(Ads::BVAdsSettings::Instance(e ? &e->Res() : nullptr),
                                       m_remoteData.BannerPosition, m_remoteData.AppOpenEnable,
                                       m_remoteData.InterstitialLoadBackup);
    auto token = Ads::BVAdsEvent::OnSDKInitializeSuccessEvent.Subscribe([this] {
        IsInitSDKSuccess = true;
        EventDispatcher::Instance().PostEvent(BVEventID::AdsSDKInitSuccess);
    });
    m_unsubscribe.push_back([token] { Ads::BVAdsEvent::OnSDKInitializeSuccessEvent.Unsubscribe(token); });
    SubscribeTracking();
}

void AdsManager::UnsubscribeAll() {
    for (auto& u : m_unsubscribe) u();
    m_unsubscribe.clear();
}

bool AdsManager::IsAdsAvailable() const {
    if (W().skipAds) return !W().skipAds();
    return !BVGameConfig::Instance().IsSkipAds();
}

bool AdsManager::IsNetworkNotAvailable() const {
    if (W().reachable) return !W().reachable();
    if (auto* sim = dynamic_cast<Ads::SimulatedAdNetwork*>(Network()); sim && sim->Behaviour().Offline)
        return true;
    return !engine::CreateDesktopReachability()->IsOnline();
}

// ----- interstitial -----

void AdsManager::TesslyShowInterstitial(bool forceShowAds, const std::string& placement) {
    if (PlayerLevel() >= m_remoteData.InterstitialGameLevelRequired)
        ShowInterstitialAds(forceShowAds, placement);
}

void AdsManager::TesslyShowInterstitialAfterLevel(bool won) {
    const bool continued = m_continuedThisLevel;
    m_continuedThisLevel = false;
    ++m_levelsSinceInterstitial;
    if (m_remoteData.InterstitialNotAfterLoss && (!won || continued)) return;
    // The first interstitial of a run waits for InterstitialFirstTimeShow alone; later ones
    // keep their distance in levels as well as in time.
    if (m_wasShowAsdFirstTime && m_levelsSinceInterstitial < m_remoteData.InterstitialLevelsBetween) return;
    if (m_remoteData.RewardedTimeShowFirst && m_countTimeRewardedAds > 0 &&
        Now() - m_countTimeRewardedAds < m_remoteData.RewardedTimeShow)
        return;
    TesslyShowInterstitial(false);
}

bool AdsManager::ShowInterstitialAds(bool forceShowAds, const std::string& placement) {
    if (!IsAdsAvailable()) return false;
    if (UIPopUpManager* popups = UIPopUpManager::Instance(); popups && popups->IsHoldingAds()) return false;
    DetectAdsMediation();
    m_interstitialPlacement = placement;
    engine::PreferenceStore& prefs = GameServices::Prefs();
    if (prefs.GetInt(FIRST_TIME_JOINGAME_SHOW_ADS, 0) == 0) {
        prefs.SetInt(FIRST_TIME_JOINGAME_SHOW_ADS, 1);
        if (!m_remoteData.IsFirstUserShowInterstitial) return false;
    }
    double now = Now();
    if (!m_wasShowAsdFirstTime) {
        if (now - m_countTimeInterstitialAds < m_remoteData.InterstitialFirstTimeShow) return false;
    } else if (!forceShowAds && CountGamePlayAds < m_remoteData.InterstitialMaxTimePlay) {
        if (now - m_countTimeInterstitialAds < m_remoteData.InterstitialTimeShow ||
            now - m_countTimeRewardedAds < m_remoteData.RewardedTimeShow)
            return false;
    }
    BV_MMPManager::Instance().LogEvent(BV_MMPEvent::INTERS_AD_ELIGIBLE);
    if (CurrentAdsController->IsInterstitialAdsLoaded()) {
        BV_MMPManager::Instance().LogEvent(BV_MMPEvent::INTERS_API_CALLED);
        CountGamePlayAds = 0;
        m_wasShowAsdFirstTime = true;
        m_levelsSinceInterstitial = 0;
        CurrentAdsController->ShowInterstitialAds();
        return true;
    }
    TrackingManager::Instance().LogEventAccumulated("ads_interstitial_show_notready");
    return false;
}

// ----- rewarded -----

void AdsManager::ViewRewardedVideo(Callback viewAdsSuccess, Callback viewAdsFailure,
                                   const std::string& placement, bool showAdsNotAvailable) {
    DetectAdsMediation();
    // The outcome handlers run on the main thread (the adapter calls them there).
    Callback success = [this, viewAdsSuccess, placement] {
        if (auto* l = UILoadingScreen::InstanceIfExists()) l->OffLoadingScreen();
        if (viewAdsSuccess) viewAdsSuccess();
        m_countTimeRewardedAds = float(Now());
        if (placement == "continue") m_continuedThisLevel = true;
    };
    Callback failure = [this, viewAdsFailure] {
        if (auto* l = UILoadingScreen::InstanceIfExists()) l->OffLoadingScreen();
        if (viewAdsFailure) viewAdsFailure();
        m_countTimeRewardedAds = float(Now());
    };
    m_rewardedPlacement = placement;
    if (!IsAdsAvailable()) {
        success();
        return;
    }
    if (!CurrentAdsController->IsRewardedVideoLoaded() && IsNetworkNotAvailable()) {
        NoAdsToShow(nullptr, failure, showAdsNotAvailable);
        return;
    }
    UILoadingScreen::Instance().OnLoadingScreen(true, false);
    if (CurrentAdsController->IsRewardedVideoLoaded()) {
        CurrentAdsController->ShowRewardedVideo(success, failure);
        TrackingManager::Instance().LogEventAccumulated("ads_rewarded_show_ready");
    } else {
        StartCoroutine(WaitAdsRewardedShow(success, failure, showAdsNotAvailable));
    }
}

engine::Task AdsManager::WaitAdsRewardedShow(Callback success, Callback failure, bool showAdsNotAvailable) {
    EventDispatcher::Instance().PostEvent(BVEventID::AdsStartWaitToShow);
    m_isWaitingAdsRewardedShow = true;
    m_isRewardedLoadFailed = false;
    const float maxTime = m_remoteData.RewardedAdsTimeWaitLoad;
    const bool keepWaiting = m_remoteData.RewardedAdsKeepLoading;
    int steps = 1;  // the counter is steps × STEP_TIME_WAIT, kept exact
    co_await engine::WaitRealtime(STEP_TIME_WAIT);
    for (;;) {
        if (CurrentAdsController && CurrentAdsController->IsRewardedVideoLoaded()) {
            CurrentAdsController->ShowRewardedVideo(success, failure);
            EventDispatcher::Instance().PostEvent(BVEventID::AdsWaitCompleted);
            TrackingManager::Instance().LogEventAccumulated("ads_rewarded_show_ready");
            m_isWaitingAdsRewardedShow = false;
            co_return;
        }
        if (m_isRewardedLoadFailed || (!keepWaiting && steps * double(STEP_TIME_WAIT) > maxTime + 1e-6)) {
            Log("no rewarded advertisement after " + std::to_string(steps * STEP_TIME_WAIT) + " s");
            NoAdsToShow(success, failure, showAdsNotAvailable);
            if (auto* l = UILoadingScreen::InstanceIfExists()) l->OffLoadingScreen();
            EventDispatcher::Instance().PostEvent(BVEventID::AdsWaitCompleted);
            m_isWaitingAdsRewardedShow = false;
            co_return;
        }
        ++steps;
        co_await engine::WaitRealtime(STEP_TIME_WAIT);
    }
}

void AdsManager::NoAdsToShow(Callback success, Callback failure, bool showAdsNotAvailable) {
    if (success && m_remoteData.RewardedCanSkip) {
        if (CurrentAdsController && CurrentAdsController->IsInterstitialAdsLoaded())
            ShowInterstitialAds(false, REWARDED);
        success();
        return;
    }
    if (failure) failure();
    TrackingManager::Instance().LogEventAccumulated("ads_rewarded_show_notready");
    if (!showAdsNotAvailable) return;
    engine::Engine* e = GetEngine();
    std::string title = e ? e->Loc().Text("FAILED") : "";
    if (title.empty()) title = "Failed";
    std::string text;
    if (!IsNetworkNotAvailable()) {
        text = e ? e->Loc().Text("NO_ADS_AVAILABLE") : "";
        if (text.empty()) text = "No ads available";
    } else {
        text = NO_NETWORK_TEXT;
    }
    m_lastNoAdsTitle = title;
    m_lastNoAdsText = text;
    Log(title + ": " + text);
    if (W().noAdsMessage)
        W().noAdsMessage(title, text);
    else if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreateNotificationPopUp(title, text);
}

// ----- banners and app-open -----

void AdsManager::ShowBannerInGame() {
    if (!IsAdsAvailable()) return;
    if (!m_remoteData.Banner_UseCollapsible) {
        ShowBanner();
    } else if (!IsBannerCollapsibleAvailable()) {
        LoadBannerCollapsible();
    }
}

void AdsManager::HideBannerIngame() {
    HideBanner();
    DestroyBannerCollapsible();
}

void AdsManager::ShowAppOpenAds() {
    if (!IsAdsAvailable()) return;
    DetectAdsMediation();
    CurrentAdsController->ShowAppOpen();
}

bool AdsManager::IsBannerAvailable() const {
    return m_remoteData.BannerPosition != 0;
}
int AdsManager::GetBannerHeight() const {
    return IsAdsAvailable() && CurrentAdsController ? CurrentAdsController->GetBannerHeight() : 0;
}
int AdsManager::GetMRECHeight() const {
    return IsAdsAvailable() && CurrentAdsController ? CurrentAdsController->GetMRECHeight() : 0;
}

void AdsManager::HideBanner() {
    DetectAdsMediation();
    CurrentAdsController->HideBanner();
}
void AdsManager::ShowBanner() {
    DetectAdsMediation();
    if (IsAdsAvailable() && m_remoteData.BannerPosition != 0) CurrentAdsController->ShowBanner();
}
bool AdsManager::IsInterstitialAdsLoaded() {
    DetectAdsMediation();
    return CurrentAdsController->IsInterstitialAdsLoaded();
}
bool AdsManager::HasVideoRewawrded() {
    DetectAdsMediation();
    return CurrentAdsController->IsRewardedVideoLoaded();
}
bool AdsManager::IsMRECLoaded() {
    DetectAdsMediation();
    return CurrentAdsController->IsMRECLoaded();
}
void AdsManager::ShowMREC() {
    DetectAdsMediation();
    if (IsAdsAvailable() && m_remoteData.BannerPosition != 0) CurrentAdsController->ShowMRec();
}
void AdsManager::HideMREC() {
    DetectAdsMediation();
    CurrentAdsController->HideMRec();
}
bool AdsManager::IsBannerCollapsibleAvailable() {
    DetectAdsMediation();
    return m_remoteData.BannerPosition == 1 && CurrentAdsController->IsBannerCollapsibleLoaded();
}
void AdsManager::LoadBannerCollapsible() {
    DetectAdsMediation();
    CurrentAdsController->LoadBannerCollapsible();
}
bool AdsManager::IsBannerCollapsibleShowing() {
    DetectAdsMediation();
    return CurrentAdsController->IsBannerCollapsibleShowing();
}
void AdsManager::ShowBannerCollapsible() {
    DetectAdsMediation();
    if (IsAdsAvailable() && m_remoteData.BannerPosition == 1) CurrentAdsController->ShowBannerCollapsible();
}
void AdsManager::HideBannerCollapsible() {
    DetectAdsMediation();
    CurrentAdsController->HideBannerCollapsible();
}
void AdsManager::DestroyBannerCollapsible() {
    DetectAdsMediation();
    CurrentAdsController->DestroyBannerCollapsible();
}

}  // namespace Brivane

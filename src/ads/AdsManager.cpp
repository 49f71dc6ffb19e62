// The ad policy: start-up, interstitial rules, the rewarded flow and its wait, the
// "no advertisement" notice, banners and app-open.
//
// Sections:
//   1. construction and the providers and hooks it is given (SetSkipAdsProvider and the like)
//   2. the behaviour's life cycle; the settings, the clock and the player's level
//   3. choosing the controller and its network (DetectAdsMediation, Network)
//   4. start: InitConsent, SetupConfig, Initialize; whether advertisements can show
//   5. interstitials: after a level, the rules in ShowInterstitialAds
//   6. the rewarded flow: ViewRewardedVideo, WaitAdsRewardedShow, the notice (NoAdsToShow)
//   7. banners and app-open; what the controller has loaded; MREC and collapsible banners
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
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"
#include "framework/UILoadingScreen.h"
#include "framework/UIPopUpManager.h"
#include "profile/IScreenPopups.h"
#include "profile/ProfileManager.h"

namespace Brivane {

namespace {
// Decides whether an advertisement may run and passes the allowed calls to one adapter, which
// DetectAdsMediation creates on first need. SetupConfig copies the remote settings that the rules
// read and, on its first call, starts the adapter and subscribes to its events. Interstitial
// requests go through level, time and popup rules and end in a show or a refusal. Rewarded
// requests carry two outcome callbacks and are served at once or after a coroutine has polled for
// a load. Handlers added by SubscribeTracking move the interstitial time stamp and the
// load-failure flag that the rules and the coroutine read.
void Log(const std::string& message) {
    engine::Log::Info(std::string(AdsManager::LOG_TAG) + message);
}
}  // namespace

// The services are kept as references, so they must outlive this manager; OnDestroy still uses the
// bus and the events.
AdsManager::AdsManager(EventDispatcher& bus, engine::PreferenceStore& prefs, BVGameConfig& buildConfig,
                       TrackingManager& tracking, BV_MMPManager& mmp, Tessly::ProfileManager& profile,
                       UILoadingScreen& loading, IScreenPopups& popups, Ads::BVAdsEvent& events)
    : m_bus(bus),
      m_prefs(prefs),
      m_buildConfig(buildConfig),
      m_tracking(tracking),
      m_mmp(mmp),
      m_profile(profile),
      m_loading(loading),
      m_popups(popups),
      m_adsEvents(events) {}

void AdsManager::SetSkipAdsProvider(std::function<bool()> p) {
    m_wiring.skipAds = std::move(p);
}
void AdsManager::SetNetworkReachableProvider(std::function<bool()> p) {
    m_wiring.reachable = std::move(p);
}
// The factory is read only while DetectAdsMediation creates the adapter, so setting it afterwards
// has no effect on the one in use.
void AdsManager::SetNetworkFactory(NetworkFactory f) {
    m_wiring.factory = std::move(f);
}
void AdsManager::SetPlayerLevelProvider(std::function<int()> p) {
    m_wiring.level = std::move(p);
}
void AdsManager::SetNoAdsMessageHook(std::function<void(const std::string&, const std::string&)> h) {
    m_wiring.noAdsMessage = std::move(h);
}
void AdsManager::OnCreated() {}

// The flag keeps registration and removal paired: a repeated enable adds no second listener, and
// OnDestroy can call OnDisable whether or not it has already run.
void AdsManager::OnEnable() {
    if (m_listening) return;
    m_listening = true;
    m_bus.RegisterListener(BVEventID::AdsStatusChange,
                           EventHandler::Bind<&AdsManager::OnAdsStatusChange>(this));
}

void AdsManager::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    m_bus.RemoveListener(BVEventID::AdsStatusChange,
                         EventHandler::Bind<&AdsManager::OnAdsStatusChange>(this));
}

// The event handlers capture this manager, so they are dropped first. The adapter pointer is
// cleared only when the adapter sits on this manager's own node; one placed on another node is
// left alone.
void AdsManager::OnDestroy() {
    UnsubscribeAll();
    OnDisable();
    if (CurrentAdsController && &CurrentAdsController->GetNode() == &GetNode())
        CurrentAdsController = nullptr;
    PersistentManager::OnDestroy();
}

void AdsManager::OnAdsStatusChange() {
    DetectAdsMediation();
}

// The settings are loaded once and cached. Values given through SetAdsSettings beforehand fill the
// same optional, so the load is then skipped.
const Ads::BVAdsSettings& AdsManager::AdsSettings() {
    if (!m_adsSettings) {
        engine::Engine* e = GetEngine();
        m_adsSettings = Ads::BVAdsSettings::Load(e ? &e->Res() : nullptr);
    }
    return *m_adsSettings;
}

double AdsManager::Now() const {
    engine::Engine* e = GetEngine();
    return e ? e->Clock().Time() : 0.0;
}

int AdsManager::PlayerLevel() const {
    if (m_wiring.level) return m_wiring.level();
    return m_profile.Level();
}

// Once this returns, CurrentAdsController is not null, which is why methods call it before they
// dereference the pointer. An adapter that already exists is kept, including the plain base one
// chosen when there was no engine.
void AdsManager::DetectAdsMediation() {
    if (CurrentAdsController) return;
    engine::Engine* e = GetEngine();
    if (!e) {
        CurrentAdsController = &GetNode().AddBehaviour<Ads::AdsController>();
        return;
    }
    std::unique_ptr<Ads::IAdNetwork> network;
    if (m_wiring.factory) {
        network = m_wiring.factory(*e);
    } else {
        // A missing text gives the default behaviour silently, while a damaged one gives defaults
        // and a warning, so an absent settings file is not treated as an error.
        std::string error;
        auto text = e->Res().LoadText("Settings/AdNetwork");
        Ads::AdNetworkBehaviour b =
            text ? Ads::AdNetworkBehaviour::FromText(*text, &error) : Ads::AdNetworkBehaviour{};
        if (!error.empty())
            engine::Log::Warning(std::string(LOG_TAG) + error + "; the simulated network uses defaults");
        network = std::make_unique<Ads::SimulatedAdNetwork>(*e, std::move(b));
    }
    auto& mediation = GetNode().AddBehaviour<Ads::MediationAdsController>(*e, std::move(network), m_adsEvents,
                                                                          AdsSettings());
    mediation.SetPopups(&m_popups);
    CurrentAdsController = &mediation;
}

// The cast gives null both for the base adapter and for a pointer that is still null, so this can
// be called before the adapter exists.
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

// The data is copied, so the caller's object need not outlive the call; null stands for default
// settings. The first call starts the adapter, later ones forward only the banner position and the
// app-open switch. The interval rules read m_remoteData directly and follow each new configuration
// at once.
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
    CurrentAdsController->SetupSetting(AdsSettings(), m_remoteData.BannerPosition, m_remoteData.AppOpenEnable,
                                       m_remoteData.InterstitialLoadBackup);
    auto token = m_adsEvents.OnSDKInitializeSuccessEvent.Subscribe([this] {
        IsInitSDKSuccess = true;
        m_bus.PostEvent(BVEventID::AdsSDKInitSuccess);
    });
    // Each subscription leaves a closure that undoes it, so UnsubscribeAll needs no knowledge of
    // the event types.
    m_unsubscribe.push_back([this, token] { m_adsEvents.OnSDKInitializeSuccessEvent.Unsubscribe(token); });
    SubscribeTracking();
}

void AdsManager::UnsubscribeAll() {
    for (auto& u : m_unsubscribe) u();
    m_unsubscribe.clear();
}

// The provider answers "skip", so its result is negated; when set, it replaces the build
// configuration entirely.
bool AdsManager::IsAdsAvailable() const {
    if (m_wiring.skipAds) return !m_wiring.skipAds();
    return !m_buildConfig.IsSkipAds();
}

// The first source that can decide wins: the provider, then the simulated network's offline
// switch, then the machine's real connection. The switch can therefore only force "offline"; when
// it is off, the real connection still counts.
bool AdsManager::IsNetworkNotAvailable() const {
    if (m_wiring.reachable) return !m_wiring.reachable();
    if (auto* sim = dynamic_cast<Ads::SimulatedAdNetwork*>(Network()); sim && sim->Behaviour().Offline)
        return true;
    return !engine::CreateDesktopReachability()->IsOnline();
}

// ----- interstitial -----

void AdsManager::TesslyShowInterstitial(bool forceShowAds, const std::string& placement) {
    // Only this entry checks the player's level. A direct call of ShowInterstitialAds, as
    // NoAdsToShow makes, does not pass this gate.
    if (PlayerLevel() >= m_remoteData.InterstitialGameLevelRequired)
        ShowInterstitialAds(forceShowAds, placement);
}

void AdsManager::TesslyShowInterstitialAfterLevel(bool won) {
    // The continue mark is consumed and the level counted before any rule can return, so a
    // continue affects one level end only and lost levels count towards the distance. With
    // InterstitialLevelsBetween at 3, the first two level ends after an interstitial are refused
    // and the third goes on to the next rule.
    const bool continued = m_continuedThisLevel;
    m_continuedThisLevel = false;
    ++m_levelsSinceInterstitial;
    if (m_remoteData.InterstitialNotAfterLoss && (!won || continued)) return;
    // The first interstitial of a run waits for InterstitialFirstTimeShow alone; later ones
    // keep their distance in levels as well as in time.
    if (m_wasShowAsdFirstTime && m_levelsSinceInterstitial < m_remoteData.InterstitialLevelsBetween) return;
    // A stamp of 0 means no rewarded attempt has ended yet, so it must not start an interval. The
    // check is needed here because ShowInterstitialAds ignores the rewarded stamp until a first
    // interstitial has been shown. With RewardedTimeShow at 60 and a stamp of 100, a level end at
    // 150 is refused and one at 160 passes.
    if (m_remoteData.RewardedTimeShowFirst && m_countTimeRewardedAds > 0 &&
        Now() - m_countTimeRewardedAds < m_remoteData.RewardedTimeShow)
        return;
    TesslyShowInterstitial(false);
}

bool AdsManager::ShowInterstitialAds(bool forceShowAds, const std::string& placement) {
    // The result is true when the adapter was asked to show, which does not promise that the
    // display succeeds.
    if (!IsAdsAvailable()) return false;
    // This returns before the stored first-time mark is touched, so a popup that holds
    // advertisements back does not use up the first-install rule.
    if (UIPopUpManager* popups = m_popups.Current(); popups && popups->IsHoldingAds()) return false;
    DetectAdsMediation();
    m_interstitialPlacement = placement;
    engine::PreferenceStore& prefs = m_prefs;
    // The mark is stored in the preferences, so the rule applies to the first attempt of an
    // installation, not of each run. It is written before the setting is checked: a refused first
    // attempt lets the second one through to the time rules.
    if (prefs.GetInt(FIRST_TIME_JOINGAME_SHOW_ADS, 0) == 0) {
        prefs.SetInt(FIRST_TIME_JOINGAME_SHOW_ADS, 1);
        if (!m_remoteData.IsFirstUserShowInterstitial) return false;
    }
    double now = Now();
    if (!m_wasShowAsdFirstTime) {
        // Until an interstitial has been shown the stamp is 0, so this wait runs from the clock's
        // zero, and forceShowAds does not shorten it. With InterstitialFirstTimeShow at 30, an
        // attempt at 20 seconds is refused.
        if (now - m_countTimeInterstitialAds < m_remoteData.InterstitialFirstTimeShow) return false;
    } else if (!forceShowAds && CountGamePlayAds < m_remoteData.InterstitialMaxTimePlay) {
        // Both intervals must have passed. Forcing, or a CountGamePlayAds that has reached
        // InterstitialMaxTimePlay, skips the pair.
        if (now - m_countTimeInterstitialAds < m_remoteData.InterstitialTimeShow ||
            now - m_countTimeRewardedAds < m_remoteData.RewardedTimeShow)
            return false;
    }
    // This is logged once the rules allow a show, even if nothing is loaded; the next event needs
    // a loaded advertisement as well, so the two counts differ by the missed chances.
    m_mmp.LogEvent(BV_MMPEvent::INTERS_AD_ELIGIBLE);
    if (CurrentAdsController->IsInterstitialAdsLoaded()) {
        m_mmp.LogEvent(BV_MMPEvent::INTERS_API_CALLED);
        // The pacing counters restart only when a show is really requested, so a chance missed for
        // lack of a loaded advertisement does not delay the next. The time stamp is not set here
        // but when the interstitial closes.
        CountGamePlayAds = 0;
        m_wasShowAsdFirstTime = true;
        m_levelsSinceInterstitial = 0;
        CurrentAdsController->ShowInterstitialAds();
        return true;
    }
    m_tracking.LogEventAccumulated("ads_interstitial_show_notready");
    return false;
}

// ----- rewarded -----

void AdsManager::ViewRewardedVideo(Callback viewAdsSuccess, Callback viewAdsFailure,
                                   const std::string& placement, bool showAdsNotAvailable) {
    DetectAdsMediation();
    // The outcome handlers run on the main thread (the adapter calls them there).
    Callback success = [this, viewAdsSuccess, placement] {
        // The overlay is lowered before the caller's action, so whatever that action opens is not
        // left behind it.
        m_loading.OffLoadingScreen();
        if (viewAdsSuccess) viewAdsSuccess();
        m_countTimeRewardedAds = float(Now());
        // The mark lets TesslyShowInterstitialAfterLevel refuse an interstitial after a level that
        // took a continue. It is also set when advertisements are skipped, because that path runs
        // this same handler.
        if (placement == "continue") m_continuedThisLevel = true;
    };
    Callback failure = [this, viewAdsFailure] {
        m_loading.OffLoadingScreen();
        if (viewAdsFailure) viewAdsFailure();
        // A failed attempt also stamps the time, so it starts the RewardedTimeShow interval just
        // as a success does.
        m_countTimeRewardedAds = float(Now());
    };
    m_rewardedPlacement = placement;
    // Where advertisements are switched off, the player gets the reward at once without watching
    // anything.
    if (!IsAdsAvailable()) {
        success();
        return;
    }
    // With nothing loaded and no connection, waiting would be pointless. Passing null for success
    // also keeps RewardedCanSkip from granting the reward offline. An advertisement that is
    // already loaded is still shown without a connection.
    if (!CurrentAdsController->IsRewardedVideoLoaded() && IsNetworkNotAvailable()) {
        NoAdsToShow(nullptr, failure, showAdsNotAvailable);
        return;
    }
    m_loading.OnLoadingScreen(true, false);
    if (CurrentAdsController->IsRewardedVideoLoaded()) {
        CurrentAdsController->ShowRewardedVideo(success, failure);
        m_tracking.LogEventAccumulated("ads_rewarded_show_ready");
    } else {
        StartCoroutine(WaitAdsRewardedShow(success, failure, showAdsNotAvailable));
    }
}

// The callbacks are taken by value because the coroutine runs on after ViewRewardedVideo has
// returned and its local copies are gone.
engine::Task AdsManager::WaitAdsRewardedShow(Callback success, Callback failure, bool showAdsNotAvailable) {
    m_bus.PostEvent(BVEventID::AdsStartWaitToShow);
    m_isWaitingAdsRewardedShow = true;
    // A failure left from an earlier wait would otherwise end this one at its first check.
    m_isRewardedLoadFailed = false;
    // The limits are copied, so a new configuration that arrives during the wait does not change
    // it.
    const float maxTime = m_remoteData.RewardedAdsTimeWaitLoad;
    const bool keepWaiting = m_remoteData.RewardedAdsKeepLoading;
    int steps = 1;  // the counter is steps × STEP_TIME_WAIT, kept exact
    co_await engine::WaitRealtime(STEP_TIME_WAIT);
    for (;;) {
        // The pointer is tested again after each pause because OnDestroy may have cleared it. The
        // loaded check comes before the failure check, so an advertisement that did arrive is
        // shown even if a load failure was also noted.
        if (CurrentAdsController && CurrentAdsController->IsRewardedVideoLoaded()) {
            CurrentAdsController->ShowRewardedVideo(success, failure);
            m_bus.PostEvent(BVEventID::AdsWaitCompleted);
            m_tracking.LogEventAccumulated("ads_rewarded_show_ready");
            m_isWaitingAdsRewardedShow = false;
            co_return;
        }
        // The small margin absorbs the rounding of 0.2f. With a limit of 1 second, five steps give
        // slightly more than 1.0 and would stop the wait early; with the margin it ends at step
        // six, after 1.2 seconds. With RewardedAdsKeepLoading only a reported load failure ends
        // the wait without a show.
        if (m_isRewardedLoadFailed || (!keepWaiting && steps * double(STEP_TIME_WAIT) > maxTime + 1e-6)) {
            Log("no rewarded advertisement after " + std::to_string(steps * STEP_TIME_WAIT) + " s");
            NoAdsToShow(success, failure, showAdsNotAvailable);
            m_loading.OffLoadingScreen();
            m_bus.PostEvent(BVEventID::AdsWaitCompleted);
            m_isWaitingAdsRewardedShow = false;
            co_return;
        }
        ++steps;
        co_await engine::WaitRealtime(STEP_TIME_WAIT);
    }
}

void AdsManager::NoAdsToShow(Callback success, Callback failure, bool showAdsNotAvailable) {
    // A non-null success means the reward may be given without a rewarded video. An interstitial
    // is tried in its place, still under its usual rules, and the reward follows whether or not it
    // was shown.
    if (success && m_remoteData.RewardedCanSkip) {
        if (CurrentAdsController && CurrentAdsController->IsInterstitialAdsLoaded())
            ShowInterstitialAds(false, REWARDED);
        success();
        return;
    }
    // The handler from ViewRewardedVideo lowers the overlay, so it must run before the notice is
    // put up.
    if (failure) failure();
    m_tracking.LogEventAccumulated("ads_rewarded_show_notready");
    if (!showAdsNotAvailable) return;
    engine::Engine* e = GetEngine();
    std::string title = e ? e->Loc().Text("FAILED") : "";
    // An empty translation falls back to English, so the notice has a title even without an engine
    // or a matching entry.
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
    // A hook replaces the popup. With neither a hook nor a current popup manager, the message
    // remains only in the log and in the two stored strings.
    if (m_wiring.noAdsMessage)
        m_wiring.noAdsMessage(title, text);
    else if (UIPopUpManager* popups = m_popups.Current())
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
    // Both kinds are removed whichever one the settings now select, so a change of
    // Banner_UseCollapsible leaves no banner of the other kind behind.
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
// Being const, this cannot create the adapter; it gives 0 until one exists, so a layout then
// reserves no space.
int AdsManager::GetBannerHeight() const {
    return IsAdsAvailable() && CurrentAdsController ? CurrentAdsController->GetBannerHeight() : 0;
}
int AdsManager::GetMRECHeight() const {
    return IsAdsAvailable() && CurrentAdsController ? CurrentAdsController->GetMRECHeight() : 0;
}

// Hiding does not ask whether advertisements are available, so a banner already on screen can
// still be removed after they are switched off.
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
    // Position 0 turns off this format together with the ordinary banner.
    if (IsAdsAvailable() && m_remoteData.BannerPosition != 0) CurrentAdsController->ShowMRec();
}
void AdsManager::HideMREC() {
    DetectAdsMediation();
    CurrentAdsController->HideMRec();
}
bool AdsManager::IsBannerCollapsibleAvailable() {
    DetectAdsMediation();
    // Collapsible banners need position exactly 1; any other value gives false even if one is
    // loaded.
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

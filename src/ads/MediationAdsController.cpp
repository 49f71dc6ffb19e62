// The mediation adapter: SDK start, the network's callbacks brought to the main
// thread and routed by format, interstitials (main and backup units) and rewarded
// advertisements with their one outcome per show.
//
// Sections:
//   1. construction, OnDestroy; retry times, Hop to the main thread, AfterGameTime, AfterRealTime
//   2. the advertisement's information and impression, the format's component
//   3. consent and start: the SDK's answer, the settings, PreloadCheck, DirectCheck
//   4. the network's callbacks hopped onto the main thread; coming back to the foreground
//   5. the callbacks by format: loaded, load failed, displayed, display failed, hidden
//   6. the reward and the rewarded show's one outcome (HandleReward, FinishRewarded); revenue paid
//   7. interstitials: the main and backup units, loaded, shown
//   8. rewarded advertisements: loading, showing
#include "ads/MediationAdsController.h"

#include <algorithm>
#include <cmath>

#include "ads/AppOpenAds.h"
#include "ads/BVAdsConfig.h"
#include "ads/BVAdsEvent.h"
#include "ads/DirectBannerCollapsible.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Node.h"
#include "engine/task/Task.h"

namespace Brivane::Ads {

namespace {
// Drives the mediation SDK from consent to revenue. InitializeConsent builds the app-open and
// collapsible components and starts the SDK after a delay; requests begin once both the SDK's
// answer and SetupSetting have arrived, in either order. Network callbacks pass through Hop to a
// Handle method, which forwards to the format's component or deals with interstitial, rewarded,
// banner and rectangle itself. A finished or failed advertisement leads to the next request, with
// a growing wait after failed loads. State is changed on the main thread, so the Handle methods
// take no lock.
constexpr const char* TAG = "[Ads] ";
}

MediationAdsController::MediationAdsController(engine::Engine& engine, std::unique_ptr<IAdNetwork> network,
                                               BVAdsEvent& events, BVAdsSettings settings)
    : m_engine(engine), m_network(std::move(network)), m_events(events), m_adsSettings(std::move(settings)) {
    // The network keeps a pointer to this object, which OnDestroy takes back.
    if (m_network) m_network->SetListener(this);
}

MediationAdsController::~MediationAdsController() { OnDestroy(); }

// The destructor calls this too, so the steps may run twice. The alive mark falls first, which
// turns actions already queued by Hop into no-ops.
void MediationAdsController::OnDestroy() {
    *m_alive = false;
    if (m_network) {
        m_network->Shutdown();  // joins its threads: no callback after this
        m_network->SetListener(nullptr);
    }
}

// The same curve as the components use: counts 1, 3 and 6 give 2, 8 and 64 s, and higher counts
// stay at 64.
double MediationAdsController::RetryTime(int retryCount) { return std::pow(2.0, std::min(6, std::max(0, retryCount))); }

void MediationAdsController::Hop(std::function<void()> action) {
    // The action holds its own share of the mark, so it can still be read after the adapter is
    // gone.
    std::shared_ptr<bool> alive = m_alive;
    m_engine.MainThread().Post([alive, action = std::move(action)] {
        if (*alive) action();
    });
}

// Both parameters are taken by value because the coroutine outlives the call; a reference to the
// caller's temporary function would dangle after the wait.
engine::Task MediationAdsController::AfterGameTime(double seconds, std::function<void()> action) {
    co_await engine::Wait(seconds);
    action();
}

// Counts real seconds, so the reward settling does not depend on game time.
engine::Task MediationAdsController::AfterRealTime(double seconds, std::function<void()> action) {
    co_await engine::WaitRealtime(seconds);
    action();
}

BVAdInfo MediationAdsController::MakeInfo(AdFormat format, const AdNetworkAdInfo& info) const {
    BVAdInfo i;
    i.AdID = info.UnitId;
    i.Platform = ADS_PLATFORM;
    i.Format = AdFormatLabel(format);
    i.Mediation = ADS_PLATFORM;
    i.Revenue = info.Revenue;
    i.Placement = info.Placement;
    return i;
}

// The braces fill the record by position, in the order its fields are declared. Five neighbouring
// fields are strings, so a changed order would compile and put values in the wrong place.
BVAdImpressionData MediationAdsController::MakeImpression(AdFormat format, const AdNetworkAdInfo& info) const {
    return {info.Revenue,          ADS_PLATFORM, info.NetworkName, info.UnitId, std::string(AdFormatLabel(format)),
            REVENUE_CURRENCY, info.Placement};
}

// Null means the adapter handles the format itself, or that InitializeConsent has not yet built
// the component.
BVAdFormat* MediationAdsController::Component(AdFormat format) const {
    if (format == AdFormat::AppOpen) return m_appOpenAd;
    if (format == AdFormat::BannerCollapsible) return m_bannerCollapsible;
    return nullptr;
}

// ----- consent and start -----

void MediationAdsController::InitializeConsent(Callback onConsentCompleted, Callback onConsentShowing, bool) {
    const BVAdsSettings& s = m_adsSettings;
    // A repeated call keeps the existing components but replaces the callbacks.
    if (!m_appOpenAd) {
        // The choice between the two app-open components is made once, here; m_isAppOpenMediated
        // later tells which of PreloadCheck and DirectCheck initialises it.
        if (s.MediationAppOpenID.empty()) {
            m_appOpenAd = &GetNode().AddBehaviour<DirectAppOpenAds>(m_events);
            m_appOpenID = s.AndroidAppOpenID;
        } else {
            m_isAppOpenMediated = true;
            m_appOpenAd = &GetNode().AddBehaviour<MediationAppOpenAds>(m_events);
            m_appOpenID = s.MediationAppOpenID;
        }
        m_appOpenAd->SetNetwork(m_network.get());
        m_appOpenAd->SetPopups(m_popups);
        m_bannerCollapsible = &GetNode().AddBehaviour<DirectBannerCollapsible>(m_events);
        m_bannerCollapsible->SetNetwork(m_network.get());
    }
    m_requestConsentCompleted = std::move(onConsentCompleted);
    m_consentFormShowing = std::move(onConsentShowing);
    m_sdkKey = s.MediationSdkKey;
    StartCoroutine(ConsentThenInit());
}

engine::Task MediationAdsController::ConsentThenInit() {
    co_await engine::Wait(CONSENT_DELAY);
    // The game hears that consent is complete before the SDK is started.
    if (m_requestConsentCompleted) m_requestConsentCompleted();
    InitializeMediation();
}

void MediationAdsController::InitializeMediation() {
    // m_isInit has three states: empty is not started, false is waiting for the answer, true is
    // ready. Any value blocks a second start.
    if (m_isInit.has_value() || !m_network) return;
    m_isInit = false;
    // Consent and key are handed over before the SDK starts.
    m_network->SetUserConsent(m_network->CanRequestAds());
    m_network->SetSdkKey(m_sdkKey);
    m_network->InitializeSdk();
}

void MediationAdsController::OnSdkInitialized(bool success) {
    Hop([this, success] { HandleSdkInitialized(success); });
}

void MediationAdsController::HandleSdkInitialized(bool success) {
    if (!success) {
        engine::Log::Warning(std::string(TAG) + "the mediation SDK did not initialise");
        // Back to not started, so a later InitializeMediation can try again.
        m_isInit.reset();
        return;
    }
    m_isInit = true;
    m_isInitCompleted = true;
    m_events.OnSDKInitializeSuccess();
    // The second SDK starts only after the mediation SDK has succeeded; its own answer leads to
    // DirectCheck.
    if (m_network) m_network->InitializeDirectSdk();
    PreloadCheck();
}

void MediationAdsController::OnDirectSdkInitialized() {
    Hop([this] {
        // Recorded even when the settings are not there yet; SetupSetting then runs DirectCheck
        // again.
        m_isDirectInitSuccess = true;
        DirectCheck();
    });
}

void MediationAdsController::SetupSetting(const BVAdsSettings& s, int bannerPos, bool appOpenEnable,
                                          bool loadInterstitialBackup) {
    m_interstitialAdsID = s.MediationInterstitialID;
    m_interstitialBackupID = s.MediationInterstitialBackupID;
    m_rewardVideoID = s.MediationRewardedID;
    m_bannerID = s.MediationBannerID;
    m_MRECsID = s.MediationMRECsID;
    m_bannerCollapsibleID = s.DirectAndroidBannerCollapsibleID;
    m_targetBannerPos = bannerPos;
    m_isAppOpenEnable = appOpenEnable;
    m_allowLoadInterstitialBackup = loadInterstitialBackup;
    m_isSetupConfig = true;
    // Either SDK may have answered before the settings came, so both checks are tried; each
    // returns at once if its SDK is not ready.
    PreloadCheck();
    DirectCheck();
}

void MediationAdsController::PreloadCheck() {
    // Both an empty and a false m_isInit stop here. Whichever of the SDK's answer and the settings
    // comes last gets past this line.
    if (m_isInit != std::optional<bool>(true) || !m_isSetupConfig) return;
    m_isInitCompleted = true;
    if (m_isAppOpenMediated && m_appOpenAd) {
        // The enable mark is set before Initialize, which already sends the first request.
        m_appOpenAd->UpdateEnable(m_isAppOpenEnable);
        m_appOpenAd->Initialize(m_appOpenID);
    }
    // One interstitial unit is requested here: the main one at once, or the backup after a delay
    // when it is allowed and has an identifier. In the second case the main unit's request follows
    // from HandleHidden or HandleDisplayFailed.
    if (!m_allowLoadInterstitialBackup || m_interstitialBackupID.empty())
        RequestInterstitialAds();
    else
        StartCoroutine(AfterGameTime(BACKUP_FIRST_REQUEST_DELAY, [this] { RequestInterstitialBackup(); }));
    LoadRewardedAd();
    LoadBanner();
    LoadMREC();
}

void MediationAdsController::DirectCheck() {
    if (!m_isDirectInitSuccess || !m_isSetupConfig) return;
    if (!m_isAppOpenMediated && m_appOpenAd) {
        m_appOpenAd->UpdateEnable(m_isAppOpenEnable);
        m_appOpenAd->Initialize(m_appOpenID);
    }
    // This stores the unit and position; the request waits for LoadBannerCollapsible.
    if (m_bannerCollapsible) m_bannerCollapsible->Initialize(m_bannerCollapsibleID, m_targetBannerPos);
}

void MediationAdsController::UpdateSetting(int bannerPos, bool appOpenEnable) {
    UpdateBannerOption(bannerPos);
    UpdateAppOpenSetting(appOpenEnable);
}

void MediationAdsController::UpdateAppOpenSetting(bool enable) {
    m_isAppOpenEnable = enable;
    // The mark is also kept in m_isAppOpenEnable, so a component initialised later still receives
    // it.
    if (m_appOpenAd) m_appOpenAd->UpdateEnable(enable);
}

// ----- callbacks: onto the main thread, then by format -----

void MediationAdsController::OnAdLoaded(AdFormat f, const AdNetworkAdInfo& i) { Hop([=, this] { HandleLoaded(f, i); }); }
void MediationAdsController::OnAdLoadFailed(AdFormat f, const std::string& u, const std::string& c) {
    // The capture copies the strings, since the network's references may be gone when the action
    // runs.
    Hop([=, this] { HandleLoadFailed(f, u, c); });
}
void MediationAdsController::OnAdDisplayed(AdFormat f, const AdNetworkAdInfo& i) {
    Hop([=, this] { HandleDisplayed(f, i); });
}
void MediationAdsController::OnAdDisplayFailed(AdFormat f, const AdNetworkAdInfo& i, const std::string& c) {
    Hop([=, this] { HandleDisplayFailed(f, i, c); });
}
void MediationAdsController::OnAdClicked(AdFormat f, const AdNetworkAdInfo& i) {
    Hop([=, this] {
        // Clicks on interstitial, rewarded and rectangle advertisements raise no event.
        if (BVAdFormat* c = Component(f)) c->OnClicked();
        else if (f == AdFormat::Banner)
            m_events.Banner.OnAdClicked(MakeInfo(f, i));
    });
}
void MediationAdsController::OnAdHidden(AdFormat f, const AdNetworkAdInfo& i) { Hop([=, this] { HandleHidden(f, i); }); }
void MediationAdsController::OnRewardReceived(const AdNetworkAdInfo&) { Hop([this] { HandleReward(); }); }
void MediationAdsController::OnRevenuePaid(AdFormat f, const AdNetworkAdInfo& i) { Hop([=, this] { HandlePaid(f, i); }); }
void MediationAdsController::OnApplicationForeground() {
    Hop([this] {
        if (m_appOpenAd) m_appOpenAd->OnApplicationForeground();
    });
}

void MediationAdsController::HandleLoaded(AdFormat format, const AdNetworkAdInfo& info) {
    // Components keep their own marks and raise their own events, so nothing below may run for
    // them.
    if (BVAdFormat* c = Component(format)) return c->OnLoaded(info);
    BVAdInfo bv = MakeInfo(format, info);
    switch (format) {
        case AdFormat::Interstitial:
            // Both interstitial units share one format, and the identifier alone tells them apart;
            // any identifier other than the main one counts as the backup.
            if (info.UnitId == m_interstitialAdsID) {
                m_countRetryInterstitial = 0;
                m_isLoadingInterstitial = false;
                m_interstitialInfor = bv;
            } else {
                m_countRetryInterstitialBackup = 0;
                m_isLoadingInterstitialBackup = false;
                m_interstitialBackupInfor = bv;
            }
            m_isInterstitialLoaded = IsInterstitialAdsLoaded();
            m_events.Interstitial.OnAdRequestSuccess(bv);
            break;
        case AdFormat::Rewarded:
            m_countRetryRewarded = 0;
            m_isLoadingRewarded = false;
            m_isRewardedLoaded = true;
            m_events.Rewarded.OnAdRequestSuccess(bv);
            break;
        case AdFormat::Banner:
            m_isBannerLoaded = true;
            m_countRetryBanner = 0;
            // The player may have left the banner's screen while it loaded, so the latest
            // ShowBanner or HideBanner call decides.
            if (m_allowBannerShow) m_network->ShowBanner(AdFormat::Banner);
            else m_network->HideBanner(AdFormat::Banner);
            break;
        case AdFormat::MREC:
            m_isMRECLoaded = true;
            m_countRetryMREC = 0;
            break;
        default: break;
    }
}

void MediationAdsController::HandleLoadFailed(AdFormat format, const std::string& unitId, const std::string& code) {
    engine::Log::Info(std::string(TAG) + std::string(AdFormatKey(format)) + " load failed: " + code);
    if (BVAdFormat* c = Component(format)) return c->OnLoadFailed(code);
    BVAdError error{unitId, code};
    switch (format) {
        case AdFormat::Interstitial: {
            m_events.Interstitial.OnAdRequestFailed(error);
            bool main = unitId == m_interstitialAdsID;
            // A reference, so the increment below lands on the failing unit's own counter, and one
            // unit's failures do not lengthen the other's wait.
            int& count = main ? m_countRetryInterstitial : m_countRetryInterstitialBackup;
            (main ? m_isLoadingInterstitial : m_isLoadingInterstitialBackup) = false;
            ++count;
            double wait = RetryTime(count);
            engine::Log::Info(std::string(TAG) + "interstitial retry in " + std::to_string(int(wait)) + " s");
            // The unit is captured by value so that the retry asks for the one that failed. A
            // third failure in a row waits 8 s.
            StartCoroutine(AfterGameTime(wait, [this, main] { main ? RequestInterstitialAds() : RequestInterstitialBackup(); }));
            break;
        }
        case AdFormat::Rewarded:
            m_events.Rewarded.OnAdRequestFailed(error);
            // Must be cleared before the retry, or LoadRewardedAd would take the old request as
            // still running.
            m_isLoadingRewarded = false;
            ++m_countRetryRewarded;
            engine::Log::Info(std::string(TAG) + "rewarded retry in " + std::to_string(int(RetryTime(m_countRetryRewarded))) + " s");
            StartCoroutine(AfterGameTime(RetryTime(m_countRetryRewarded), [this] { LoadRewardedAd(); }));
            break;
        case AdFormat::Banner:
            // Without this mark LoadBanner would see an unchanged position and skip the retry.
            m_isBannerFailedLoad = true;
            ++m_countRetryBanner;
            StartCoroutine(AfterGameTime(RetryTime(m_countRetryBanner), [this] { LoadBanner(); }));
            break;
        case AdFormat::MREC:
            ++m_countRetryMREC;
            StartCoroutine(AfterGameTime(RetryTime(m_countRetryMREC), [this] { LoadMREC(); }));
            break;
        default: break;
    }
}

void MediationAdsController::HandleDisplayed(AdFormat format, const AdNetworkAdInfo& info) {
    if (BVAdFormat* c = Component(format)) return c->OnDisplayed();
    if (format == AdFormat::Interstitial) {
        m_events.Interstitial.OnAdShow(MakeInfo(format, info));
        m_events.IsShowingAds = true;
    } else if (format == AdFormat::Rewarded) {
        m_events.Rewarded.OnAdShow(MakeInfo(format, info));
        // While this is set, app-open advertisements do not show.
        m_events.IsShowingAds = true;
    }
}

void MediationAdsController::HandleDisplayFailed(AdFormat format, const AdNetworkAdInfo& info,
                                                 const std::string& code) {
    if (BVAdFormat* c = Component(format)) return c->OnDisplayFailed(code);
    BVAdError error{info.UnitId, code};
    if (format == AdFormat::Interstitial) {
        m_events.Interstitial.OnAdShowFailed(error);
        // The backup's record is dropped here; the main unit's is dropped by
        // RequestInterstitialAds when it sends a new request.
        if (info.UnitId != m_interstitialAdsID) m_interstitialBackupInfor.reset();
        RequestInterstitialAds();
    } else if (format == AdFormat::Rewarded) {
        // Both callbacks are taken out and emptied before the call, so a callback that starts
        // another show does not have its new callbacks wiped afterwards.
        Callback failed = std::move(m_showRewardVideoFailed);
        m_showRewardVideoSuccess = nullptr;
        m_showRewardVideoFailed = nullptr;
        if (failed) failed();
        m_events.Rewarded.OnAdShowFailed(error);
        m_isRewardedLoaded = false;
        LoadRewardedAd();
    }
}

void MediationAdsController::HandleHidden(AdFormat format, const AdNetworkAdInfo& info) {
    if (BVAdFormat* c = Component(format)) return c->OnHidden();
    // Runs after SHOWING_CLEAR_DELAY rather than at once, so an app-open advertisement triggered
    // just as this one closes is still held back.
    auto clearShowing = [this] { m_events.IsShowingAds = false; };
    if (format == AdFormat::Interstitial) {
        m_events.Interstitial.OnAdClosed(MakeInfo(format, info));
        if (info.UnitId != m_interstitialAdsID) m_interstitialBackupInfor.reset();
        RequestInterstitialAds();
        StartCoroutine(AfterGameTime(SHOWING_CLEAR_DELAY, clearShowing));
    } else if (format == AdFormat::Rewarded) {
        // Marks the show as closed with its outcome still open; FinishRewarded clears it.
        m_isCompletedCloseRewardVideo = true;
        m_isRewardedLoaded = false;
        m_events.Rewarded.OnAdClosed(MakeInfo(format, info));
        StartCoroutine(AfterGameTime(SHOWING_CLEAR_DELAY, clearShowing));
        // The reward notice may come before or after the closing, so the outcome waits a moment.
        // Reward first: the timer finds m_isCompletedReward true and reports success. Reward
        // during the wait: HandleReward reports it and the timer finds nothing to do. No reward:
        // the timer reports failure.
        StartCoroutine(AfterRealTime(REWARD_SETTLE_TIME, [this] {
            if (!m_isCompletedCloseRewardVideo) return;  // the reward notice settled it
            FinishRewarded(m_isCompletedReward);
        }));
    }
}

void MediationAdsController::HandleReward() {
    m_isCompletedReward = true;
    // With the advertisement still open, the reward is just noted and the timer started by
    // HandleHidden reports it.
    if (m_isCompletedCloseRewardVideo) FinishRewarded(true);
}

void MediationAdsController::FinishRewarded(bool success) {
    // Cleared before the callback runs, so neither the timer nor a second reward notice can settle
    // the same show again.
    m_isCompletedCloseRewardVideo = false;
    m_isCompletedReward = false;
    // Moves out the callback for this outcome; the other is dropped uncalled, so one show gives
    // one answer.
    Callback cb = std::move(success ? m_showRewardVideoSuccess : m_showRewardVideoFailed);
    m_showRewardVideoSuccess = nullptr;
    m_showRewardVideoFailed = nullptr;
    if (cb) cb();
    // The next request goes out after the callback, not when the advertisement closes.
    LoadRewardedAd();
}

void MediationAdsController::HandlePaid(AdFormat format, const AdNetworkAdInfo& info) {
    // The component raises the global revenue event too, so returning here keeps the payment from
    // being counted twice.
    if (BVAdFormat* c = Component(format)) return c->OnPaid(info);
    BVAdImpressionData d = MakeImpression(format, info);
    if (format == AdFormat::Interstitial)
        m_events.Interstitial.OnAdPaid(d);
    else if (format == AdFormat::Rewarded)
        m_events.Rewarded.OnAdPaid(d);
    else if (format == AdFormat::Banner)
        m_events.Banner.OnAdPaid(d);
    // Rectangle revenue has no event group of its own and is reported through this one alone.
    m_events.OnAdPaid(d);
}

// ----- interstitial -----

void MediationAdsController::RequestInterstitialAds() {
    if (!m_isInitCompleted || m_isLoadingInterstitial || m_interstitialAdsID.empty() || !m_network) return;
    m_interstitialInfor.reset();
    // May still be true after the main record is dropped, when an allowed backup is loaded.
    m_isInterstitialLoaded = IsInterstitialAdsLoaded();
    m_isLoadingInterstitial = true;
    m_network->LoadAd(AdFormat::Interstitial, m_interstitialAdsID);
    m_events.Interstitial.OnAdRequest();
}

void MediationAdsController::RequestInterstitialBackup() {
    // The start needs no test here: PreloadCheck and the backup's own retry call this after the
    // SDK is ready.
    if (m_interstitialBackupID.empty() || m_isLoadingInterstitialBackup || !m_network) return;
    m_interstitialBackupInfor.reset();
    m_isLoadingInterstitialBackup = true;
    m_network->LoadAd(AdFormat::Interstitial, m_interstitialBackupID);
    m_events.Interstitial.OnAdRequest();
}

bool MediationAdsController::IsInterstitialAdsLoaded() const {
    // A loaded backup counts only while the settings allow it.
    return m_interstitialInfor.has_value() || (m_interstitialBackupInfor.has_value() && m_allowLoadInterstitialBackup);
}

void MediationAdsController::ShowInterstitialAds() {
    if (!IsInterstitialAdsLoaded() || !m_network) return;
    // With both units loaded, the backup is shown first.
    bool backup = m_allowLoadInterstitialBackup && m_interstitialBackupInfor.has_value();
    m_network->ShowAd(AdFormat::Interstitial, backup ? m_interstitialBackupID : m_interstitialAdsID, "");
}

// ----- rewarded -----

void MediationAdsController::LoadRewardedAd() {
    // Loading, hiding and failing paths may all ask for a request; the loading mark lets one
    // through at a time.
    if (!m_isInitCompleted || m_isLoadingRewarded || m_rewardVideoID.empty() || !m_network) return;
    m_isLoadingRewarded = true;
    m_network->LoadAd(AdFormat::Rewarded, m_rewardVideoID);
    m_events.Rewarded.OnAdRequest();
}

void MediationAdsController::ShowRewardedVideo(Callback showSuccess, Callback showFailed) {
    m_showRewardVideoSuccess = std::move(showSuccess);
    m_showRewardVideoFailed = std::move(showFailed);
    // Resets what an earlier show left, so its settle timer, if still waiting, finds the mark
    // false and cannot answer for this one.
    m_isCompletedCloseRewardVideo = false;
    m_isCompletedReward = false;
    if (m_network) m_network->ShowAd(AdFormat::Rewarded, m_rewardVideoID, "");
}

}  // namespace Brivane::Ads

// The attribution manager's set-up, queue and named events.
#include "analytics/BV_MMPManager.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "analytics/MMPAttribution.h"
#include "analytics/TrackingManager.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "framework/EventDispatcher.h"

namespace Brivane {

namespace {

// An identifier shown in the log by its first and last characters only.
std::string Masked(const std::string& secret) {
    if (secret.empty()) return "(none)";
    // Up to four characters, the two ends together would show the whole text. A longer one such as
    // "abcdefgh" becomes "ab…gh".
    if (secret.size() <= 4) return "****";
    return secret.substr(0, 2) + "…" + secret.substr(secret.size() - 2);
}

// Without an engine, a file or readable JSON, the result is the defaults. Their tokens are empty,
// and LogEvent drops an event with an empty name, which is how the named events are switched off.
MMPSettings LoadSettings(engine::Engine* engine) {
    MMPSettings settings;
    if (!engine) return settings;
    std::optional<std::string> text = engine->Res().LoadText("Settings/Attribution");
    if (!text) {
        engine::Log::Warning("[BV_MMPManager] Settings/Attribution not found; attribution events are off");
        return settings;
    }
    std::string error;
    if (!MMPSettings::FromJson(*text, settings, &error)) {
        engine::Log::Warning("[BV_MMPManager] Settings/Attribution unreadable (" + error +
                             "); attribution events are off");
        return MMPSettings{};
    }
    return settings;
}

}  // namespace

// All or nothing: members are read into a local value, and one of the wrong type makes the call
// fail with `out` untouched. A missing token stays empty, which switches off just that event.
bool MMPSettings::FromJson(std::string_view text, MMPSettings& out, std::string* error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    MMPSettings s;
    try {
        s.IsManualSetup = j.value("isManualSetup", s.IsManualSetup);
        s.IsWaitCallbackSetup = j.value("isWaitCallbackSetup", s.IsWaitCallbackSetup);
        s.AppID = j.value("appID", s.AppID);
        s.EventInterstitialShow = j.value("EventInterstitialShow", s.EventInterstitialShow);
        s.EventRewardedShow = j.value("EventRewardedShow", s.EventRewardedShow);
        s.EventLevelStart = j.value("EventLevelStart", s.EventLevelStart);
        s.EventLevelFail = j.value("EventLevelFail", s.EventLevelFail);
        s.EventLevelCompleted = j.value("EventLevelCompleted", s.EventLevelCompleted);
        s.EventUserJourney = j.value("EventUserJourney", s.EventUserJourney);
        s.EventCurrencyEarn = j.value("EventCurrencyEarn", s.EventCurrencyEarn);
        s.EventCurrencySpend = j.value("EventCurrencySpend", s.EventCurrencySpend);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    out = std::move(s);
    return true;
}

// Stores its arguments and starts nothing; settings are chosen and set-up begins in OnCreated. The
// bus and the analytics service are kept by reference, so both must outlive the manager.
BV_MMPManager::BV_MMPManager(EventDispatcher& bus, AnalyticsService& analytics,
                             std::function<bool()> isAdsReady, std::optional<MMPSettings> settings,
                             BridgeFactory bridge)
    : m_bus(bus),
      m_analytics(analytics),
      m_isAdsReady(std::move(isAdsReady)),
      m_givenSettings(std::move(settings)),
      m_bridgeFactory(std::move(bridge)) {}

void BV_MMPManager::OnCreated() {
    // Settings passed to the constructor win, and then the file is not looked at.
    m_settings = m_givenSettings ? *m_givenSettings : LoadSettings(GetEngine());
    // This route builds the bridge at once, without waiting for the ad SDK. IsSdkStarted stays
    // false on it while IsInitCompleted turns true.
    if (!m_settings.IsManualSetup) {
        SetupWrapper();
        return;
    }
    SetupAttribution();
}

void BV_MMPManager::OnDestroy() {
    // Still registered only if the ad SDK's report has not come. The handler is bound to this
    // object, so leaving it on the bus would let a later report call a destroyed manager.
    if (m_waitingForAds)
        m_bus.RemoveListener(BVEventID::AdsSDKInitSuccess,
                             EventHandler::Bind<&BV_MMPManager::OnSetupAttribution>(this));
    m_waitingForAds = false;
    PersistentManager::OnDestroy();
}

// Waits for the ad SDK only when the settings ask for it and it is not ready yet. If it is already
// ready, its report has passed and a listener would wait in vain, so set-up runs directly. With no
// readiness function the SDK counts as not ready.
void BV_MMPManager::SetupAttribution() {
    const bool adsAlreadyReady = m_isAdsReady && m_isAdsReady();
    if (m_settings.IsWaitCallbackSetup && !adsAlreadyReady) {
        m_waitingForAds = true;
        m_bus.RegisterListener(BVEventID::AdsSDKInitSuccess,
                               EventHandler::Bind<&BV_MMPManager::OnSetupAttribution>(this));
        return;
    }
    OnSetupAttribution();
}

// Reached directly or through the bus. The first check makes a second call harmless, and the
// listener is taken off the bus before set-up goes on.
void BV_MMPManager::OnSetupAttribution() {
    if (m_sdkStarted) return;
    if (m_waitingForAds) {
        m_waitingForAds = false;
        m_bus.RemoveListener(BVEventID::AdsSDKInitSuccess,
                             EventHandler::Bind<&BV_MMPManager::OnSetupAttribution>(this));
    }
    // Configured with the app id, production environment, quiet logging.
    engine::Log::Info("[BV_MMPManager] attribution started for app " + Masked(m_settings.AppID));
    m_sdkStarted = true;
    SetupWrapper();
}

// The order matters: the bridge must exist and be initialized before m_initCompleted is set,
// because from then on SendOrQueue runs actions at once and they use m_mmpBridge. Events logged
// during the flush delay therefore go straight to the bridge, ahead of those still queued.
void BV_MMPManager::SetupWrapper() {
    m_mmpBridge = m_bridgeFactory ? m_bridgeFactory() : std::make_unique<MMPAttribution>(m_analytics);
    m_mmpBridge->Initialize();
    m_initCompleted = true;
    if (m_queueEvents.empty()) return;
    engine::Engine* engine = GetEngine();
    // The delay needs the engine to run the coroutine; without one the queue is flushed
    // immediately.
    if (!engine) {
        RunQueue();
        return;
    }
    // The manager is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while captures would vanish with the temporary lambda before the wait
    // ends.
    StartCoroutine([](BV_MMPManager* self) -> engine::Task {
        co_await engine::Wait(FLUSH_DELAY);
        self->RunQueue();
    }(this));
}

void BV_MMPManager::RunQueue() {
    while (!m_queueEvents.empty()) {
        // Each action is taken out of the queue before it runs, so it cannot run twice, even if it
        // calls back into the manager.
        Action action = std::move(m_queueEvents.front());
        m_queueEvents.pop_front();
        if (action) action();
    }
}

// Queued actions hold a pointer to this manager and are owned by its queue, so they are destroyed
// with it if the flush does not come.
void BV_MMPManager::SendOrQueue(Action action) {
    if (m_initCompleted) {
        action();
        return;
    }
    m_queueEvents.push_back(std::move(action));
}

void BV_MMPManager::LogEvent(std::string_view eventName) {
    if (eventName.empty()) return;
    // The name is copied into the action because the caller's view may be gone by the time the
    // queue is flushed.
    SendOrQueue([this, name = std::string(eventName)] { m_mmpBridge->LogEvent(name); });
}

// The parameters are one flat list of alternating names and values, as the helpers below build it.
// An empty event name is dropped here, before queueing.
void BV_MMPManager::LogEvent(std::string_view eventName, std::vector<std::string> parametersString) {
    if (eventName.empty()) return;
    SendOrQueue([this, name = std::string(eventName), params = std::move(parametersString)] {
        m_mmpBridge->LogEvent(name, params);
    });
}

// Ad revenue has no token in the settings, so no empty-name check applies and it is sent or queued
// each time.
void BV_MMPManager::LogAdRevenue(std::string_view monetizationNetwork, double eventRevenue,
                                 std::string_view revenueCurrency) {
    SendOrQueue([this, network = std::string(monetizationNetwork), eventRevenue,
                 currency = std::string(revenueCurrency)] {
        m_mmpBridge->LogAdRevenue(network, eventRevenue, currency);
    });
}

// Here the caller's name is itself the event; level 7 adds the pair "level_name", "7".
void BV_MMPManager::LogEventWithLevel(std::string_view eventName, int level) {
    LogEvent(eventName, {std::string(LEVEL_NAME), std::to_string(level)});
}

// The event sent is the token from the settings, and the caller's name travels as the "id" value.
// For "ze_tutorial_id" at level 3 the list is "id", "ze_tutorial_id", "level_name", "3".
void BV_MMPManager::LogEventUserJourney(std::string_view eventName, int level) {
    LogEvent(m_settings.EventUserJourney,
             {std::string(ID), std::string(eventName), std::string(LEVEL_NAME), std::to_string(level)});
}

void BV_MMPManager::LogEventAdsRewarded(int level, std::string_view source) {
    LogEvent(m_settings.EventRewardedShow,
             {std::string(LEVEL_NAME), std::to_string(level), std::string(SOURCE), std::string(source)});
}

// The token is read from the settings at the time of the call, not at the flush. The amount is
// sent as decimal text.
void BV_MMPManager::LogCurrencyEarn(std::string_view currency, std::int64_t value, std::string_view source,
                                    int level) {
    LogEvent(m_settings.EventCurrencyEarn,
             {std::string(CURRENCY), std::string(currency), std::string(VALUE), std::to_string(value),
              std::string(LEVEL_NAME), std::to_string(level), std::string(SOURCE), std::string(source)});
}

// Same layout as an earning, with the item bought placed under "source".
void BV_MMPManager::LogCurrencySpend(std::string_view currency, std::int64_t value, std::string_view itemName,
                                     int level) {
    LogEvent(m_settings.EventCurrencySpend,
             {std::string(CURRENCY), std::string(currency), std::string(VALUE), std::to_string(value),
              std::string(LEVEL_NAME), std::to_string(level), std::string(SOURCE), std::string(itemName)});
}

// An empty campaign is reported as the UNKNOWN value, so the event still carries something. Until
// AttachTracking has supplied a tracker, the result is dropped and not queued.
void BV_MMPManager::OnAttributionChanged(const MMPAttributionResult& attribution) {
    const std::string campaign = attribution.Campaign.empty()
                                     ? std::string(TrackingEventParameterValue::UNKNOWN)
                                     : attribution.Campaign;
    if (m_tracking) m_tracking->LogEvent(TrackingEventName::MMP_ATTRIBUTION, std::string_view(campaign));
}

}  // namespace Brivane

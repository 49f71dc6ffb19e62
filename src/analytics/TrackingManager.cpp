// The event tracker: shared parameters, the wait for the analytics service, the
// per-device counters and the forwarding of level, currency and impression events.
#include "analytics/TrackingManager.h"

#include <cstdio>
#include <utility>

#include "analytics/AnalyticsService.h"
#include "analytics/BV_MMPManager.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"

namespace Brivane {

namespace {

using P = TrackingEventParameterName;

}  // namespace

// Hands the raw this pointer to mmp, which the destructor takes back with a null. The destructor
// still calls into mmp, so mmp must outlive this object.
TrackingManager::TrackingManager(EventDispatcher& bus, engine::PreferenceStore& prefs, BV_MMPManager& mmp,
                                 AnalyticsService& analytics)
    : m_bus(bus), m_prefs(prefs), m_mmp(mmp), m_analytics(analytics) {
    m_mmp.AttachTracking(this);
}

TrackingManager::~TrackingManager() {
    m_mmp.AttachTracking(nullptr);
}

void TrackingManager::SetContextProvider(std::function<TrackingContext()> provider) {
    m_context = std::move(provider);
}

void TrackingManager::SetServiceReadyProvider(std::function<bool()> provider) {
    m_serviceReady = std::move(provider);
}

// Passing null is allowed: GetConnectStatus then creates the desktop implementation on its next
// call.
void TrackingManager::SetReachability(std::unique_ptr<engine::Reachability> reachability) {
    m_reachability = std::move(reachability);
}

// A provider, once set, overrules m_seenReady in both directions: it can report ready before the
// init event arrives, or not ready after it. Without one, readiness starts with the first
// RemoteServiceInitSuccess and nothing here turns it off again.
bool TrackingManager::IsServiceReady() const {
    return m_serviceReady ? m_serviceReady() : m_seenReady;
}

void TrackingManager::OnCreated() {
    // A detached manager (no engine) gets no OnEnable; listen from here instead.
    if (!m_listening) OnEnable();
}

// m_listening keeps the registration single, since both OnCreated and the engine's enable call can
// arrive here. With two registrations one init event would run the handler twice.
void TrackingManager::OnEnable() {
    if (m_listening) return;
    m_listening = true;
    m_bus.RegisterListener(BVEventID::RemoteServiceInitSuccess,
                           EventHandler::Bind<&TrackingManager::OnRemoteServiceInitSuccess>(this));
}

void TrackingManager::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    m_bus.RemoveListener(BVEventID::RemoteServiceInitSuccess,
                         EventHandler::Bind<&TrackingManager::OnRemoteServiceInitSuccess>(this));
}

// The order matters. m_seenReady is set first so that, with no provider, events logged by the
// queued actions go straight out instead of being held. Held events are released before the queue
// runs, so they precede whatever the actions log.
void TrackingManager::OnRemoteServiceInitSuccess() {
    m_seenReady = true;
    m_heldEvents = 0;
    m_analytics.ReleaseHeld();
    OnLogRemoteServiceQueueEvent();
}

// Only stores the action, even if the service is ready at this moment; it runs at the next
// OnLogRemoteServiceQueueEvent, in the order queued.
void TrackingManager::WaitLogEventRemoteService(LogAction action) {
    m_queueActionRemoteService.push_back(std::move(action));
}

void TrackingManager::OnLogRemoteServiceQueueEvent() {
    // An action may log again (and so queue again if the service went away); take
    // each one off the front before running it.
    while (!m_queueActionRemoteService.empty()) {
        // Moved out before pop_front, which destroys the front element. Actions queued while this
        // one runs join the same loop, so one that always queues itself again would keep the loop
        // from ending.
        LogAction action = std::move(m_queueActionRemoteService.front());
        m_queueActionRemoteService.pop_front();
        if (action) action();
    }
}

// The common exit for events to the analytics service: readiness is checked anew for each event,
// so the choice between sending and holding can change from one call to the next.
void TrackingManager::Send(std::string eventName, TrackingParameters parameters) {
    // Either way the event is stamped and stored now, so a run that ends (or is killed)
    // before the service is ready loses nothing; held events go out first once it is.
    if (IsServiceReady()) {
        m_heldEvents = 0;
        m_analytics.LogEvent(eventName, std::move(parameters));
        return;
    }
    // Counts the events held since the service was last found ready; both the ready branch above
    // and the init handler reset it.
    ++m_heldEvents;
    m_analytics.LogEventWhenReady(eventName, std::move(parameters));
}

// Reads the flat list as name, value, name, value. A trailing name without a value is dropped:
// {"a", "1", "b"} gives only a=1. The two extra reserved slots are for the parameters
// LogEventLevel and LogEventAccumulated append.
TrackingParameters TrackingManager::Pairs(const std::vector<std::string>& values) {
    TrackingParameters out;
    out.reserve(values.size() / 2 + 2);
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) out.push_back({values[i], values[i + 1]});
    return out;
}

// Asks the provider on each call, so the level is the current one; 0 when no provider is set.
int TrackingManager::PlayerLevel() const {
    return m_context ? m_context().Level : 0;
}

void TrackingManager::LogEvent(std::string_view eventName) {
    Send(std::string(eventName), {});
}

void TrackingManager::LogEvent(std::string_view eventName, std::string_view parameterName,
                               std::string_view parameterValue) {
    Send(std::string(eventName), {{std::string(parameterName), std::string(parameterValue)}});
}

void TrackingManager::LogEvent(std::string_view eventName, std::string_view parameterName,
                               double parameterValue) {
    Send(std::string(eventName), {{std::string(parameterName), parameterValue}});
}

// The two-string form takes a value, not a parameter name: the string is sent under P::ID.
void TrackingManager::LogEvent(std::string_view eventName, std::string_view parameterValue) {
    LogEvent(eventName, P::ID, parameterValue);
}

void TrackingManager::LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString) {
    Send(std::string(eventName), Pairs(parametersString));
}

void TrackingManager::LogEvent(std::string_view eventName,
                               std::initializer_list<std::string_view> parametersString) {
    LogEvent(eventName, std::vector<std::string>(parametersString.begin(), parametersString.end()));
}

void TrackingManager::LogEvent(std::string_view eventName, TrackingParameters parameters) {
    Send(std::string(eventName), std::move(parameters));
}

// An odd-length list discards the whole event, unlike the plain list overload of LogEvent, which
// loses only the unpaired last entry.
void TrackingManager::LogEventLevel(std::string_view eventName, const std::vector<std::string>& eventParams) {
    if (eventParams.size() % 2 != 0) return;
    TrackingParameters params = Pairs(eventParams);
    params.push_back({std::string(P::LEVEL), std::to_string(PlayerLevel())});
    params.push_back({std::string(P::CONNECTION), GetConnectStatus()});
    Send(std::string(eventName), std::move(params));
}

void TrackingManager::LogEventAccumulated(std::string_view eventName,
                                          const std::vector<std::string>& eventParams) {
    // Checked before the counter is touched, so a rejected call doesn't advance it.
    if (eventParams.size() % 2 != 0) return;
    engine::PreferenceStore& prefs = m_prefs;
    // The event name itself is the preference key, so it must not coincide with another stored
    // preference. The event carries the count of earlier calls: the first call stores 1 and sends
    // 0, the second stores 2 and sends 1.
    const int count = prefs.GetInt(eventName, 0);
    prefs.SetInt(eventName, count + 1);
    TrackingParameters params = Pairs(eventParams);
    params.push_back({std::string(P::CONNECTION), GetConnectStatus()});
    params.push_back({std::string(P::ACCUMULATED_COUNT), std::int64_t{count}});
    Send(std::string(eventName), std::move(params));
}

void TrackingManager::LogLevelStart(int levelName) {
    LogEvent(TrackingEventName::LEVEL_START, P::LEVEL, std::to_string(levelName));
    BV_MMPManager& mmp = m_mmp;
    mmp.LogEventWithLevel(mmp.Settings().EventLevelStart, levelName);
}

void TrackingManager::LogLevelFail(int levelName) {
    LogEvent(TrackingEventName::LEVEL_FAIL, P::LEVEL, std::to_string(levelName));
    BV_MMPManager& mmp = m_mmp;
    mmp.LogEventWithLevel(mmp.Settings().EventLevelFail, levelName);
}

// Levels outside the checkpoint range still send both completion events; only the checkpoint is
// skipped.
void TrackingManager::LogLevelCompleted(int levelName) {
    LogEvent(TrackingEventName::LEVEL_COMPLETED, P::LEVEL, std::to_string(levelName));
    BV_MMPManager& mmp = m_mmp;
    mmp.LogEventWithLevel(mmp.Settings().EventLevelCompleted, levelName);
    LogCheckpoint(levelName);
}

// Sends each checkpoint once per preference store. The formatted name is both the event name and
// the stored flag: index 7 gives "checkpoint_07", 12 gives "checkpoint_12". The buffer holds the
// 11-character prefix plus the digits of any non-negative int.
void TrackingManager::LogCheckpoint(int index) {
    if (index > MAX_CHECKPOINT || index < 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "checkpoint_%02d", index);
    engine::PreferenceStore& prefs = m_prefs;
    if (prefs.GetInt(name, 0) != 0) return;
    // Set before logging, so a later call for the same index stops at the check above.
    prefs.SetInt(name, 1);
    LogEvent(name);
}

void TrackingManager::LogAdImpression(std::string_view adPlatform, std::string_view adSource,
                                      std::string_view adUnitName, std::string_view adFormat, double revenue,
                                      std::string_view revenueCurrency) {
    TrackingParameters params{{std::string(P::AD_PLATFORM), std::string(adPlatform)},
                              {std::string(P::AD_SOURCE), std::string(adSource)},
                              {std::string(P::AD_UNIT_NAME), std::string(adUnitName)},
                              {std::string(P::AD_FORMAT), std::string(adFormat)},
                              {std::string(P::VALUE), revenue},
                              {std::string(P::CURRENCY), std::string(revenueCurrency)}};
    // AdMob impressions go out only as BV_AD_IMPRESSION; other platforms also send AD_IMPRESSION
    // with the same parameters. That is why the first Send below the branch copies params and only
    // the last one moves them.
    if (adPlatform == AD_PLATFORM_ADMOB) {
        Send(std::string(TrackingEventName::BV_AD_IMPRESSION), std::move(params));
        return;
    }
    Send(std::string(TrackingEventName::BV_AD_IMPRESSION), params);
    Send(std::string(TrackingEventName::AD_IMPRESSION), std::move(params));
}

// Reports the same earning twice, to the analytics service and to m_mmp. The level comes from the
// caller, not from PlayerLevel, and is sent as a number, whereas the level events send it as text.
void TrackingManager::LogVirtualCurrencyEarn(std::string_view currencyName, std::int64_t value,
                                             std::string_view source, int level) {
    Send(std::string(TrackingEventName::EARN_VIRTUAL_CURRENCY),
         {{std::string(P::VIRTUAL_CURRENCY_NAME), std::string(currencyName)},
          {std::string(P::VALUE), value},
          {std::string(P::SOURCE), std::string(source)},
          {std::string(P::LEVEL), std::int64_t{level}}});
    m_mmp.LogCurrencyEarn(currencyName, value, source, level);
}

void TrackingManager::LogVirtualCurrencySpend(std::string_view currencyName, std::int64_t value,
                                              std::string_view itemName, int level) {
    Send(std::string(TrackingEventName::SPEND_VIRTUAL_CURRENCY),
         {{std::string(P::VIRTUAL_CURRENCY_NAME), std::string(currencyName)},
          {std::string(P::VALUE), value},
          {std::string(P::ITEM_NAME), std::string(itemName)},
          {std::string(P::LEVEL), std::int64_t{level}}});
    m_mmp.LogCurrencySpend(currencyName, value, itemName, level);
}

// The reachability object is created on first use unless one was injected, then kept; its online
// state is asked again on each call.
std::string TrackingManager::GetConnectStatus() const {
    if (!m_reachability) m_reachability = engine::CreateDesktopReachability();
    return std::string(m_reachability->IsOnline() ? TrackingEventParameterValue::ONLINE
                                                  : TrackingEventParameterValue::OFFLINE);
}

}  // namespace Brivane

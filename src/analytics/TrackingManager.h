// The one object every screen and manager reports gameplay, economy and advertising
// events through. It adds the shared parameters (the player's level, the connection,
// a per-device running count), holds events back until the analytics service is
// ready (stored at once in the durable outbox, delivered once the service is), and
// forwards level, currency and impression events to attribution.
// Logging never fails the caller and costs the main thread only a queue push: disk
// and network work happen on the transport's own thread.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/TrackingEventName.h"
#include "analytics/TrackingTypes.h"
#include "framework/PersistentManager.h"

namespace engine {
class PreferenceStore;
class Reachability;
}  // namespace engine

namespace Brivane {

class AnalyticsService;
class BV_MMPManager;
class EventDispatcher;

class TrackingManager : public PersistentManager {
  public:
    // Values callers pass as sources and items.
    static constexpr std::string_view CONTINUE = "continue";
    static constexpr std::string_view BOOSTER_UNDO = "booster_undo";
    static constexpr std::string_view BOOSTER_POP = "booster_pop";
    static constexpr std::string_view BOOSTER_SHUFFLE = "booster_shuffle";
    static constexpr std::string_view BOOSTER_EXTRA = "booster_extra";
    static constexpr std::string_view BOOSTER_SELECT = "booster_select";
    static constexpr std::string_view MAIN_GAME = "main_game";
    static constexpr std::string_view AD_PLATFORM_ADMOB = "Admob";

    // Checkpoints exist for the first levels only.
    static constexpr int MAX_CHECKPOINT = 20;

    using LogAction = std::function<void()>;

    // The per-device counters live in `prefs`; level, currency and impression events are
    // forwarded to `mmp`, which reports its attribution result back here.
    // Events go to `analytics`.
    TrackingManager(EventDispatcher& bus, engine::PreferenceStore& prefs, BV_MMPManager& mmp,
                    AnalyticsService& analytics);
    ~TrackingManager() override;

    // The event with no parameters.
    void LogEvent(std::string_view eventName);
    // One string parameter.
    void LogEvent(std::string_view eventName, std::string_view parameterName,
                  std::string_view parameterValue);
    // One double parameter.
    void LogEvent(std::string_view eventName, std::string_view parameterName, double parameterValue);
    // One string parameter named "id".
    void LogEvent(std::string_view eventName, std::string_view parameterValue);
    // Name/value pairs, all strings; an odd last element is ignored.
    void LogEvent(std::string_view eventName, const std::vector<std::string>& parametersString);
    void LogEvent(std::string_view eventName, std::initializer_list<std::string_view> parametersString);
    // A prepared parameter list: the base of every other form.
    void LogEvent(std::string_view eventName, TrackingParameters parameters);

    // Pairs, then "level" and "connection". An odd array logs nothing.
    void LogEventLevel(std::string_view eventName, const std::vector<std::string>& eventParams = {});
    // Pairs, then "connection" and "accumulated_count" (how often this event was logged
    // on this device before). An odd array logs nothing and counts nothing.
    void LogEventAccumulated(std::string_view eventName, const std::vector<std::string>& eventParams = {});

    void LogLevelStart(int levelName);
    void LogLevelFail(int levelName);
    // Then the level's checkpoint.
    void LogLevelCompleted(int levelName);
    // "checkpoint_NN" once per device, for index <= MAX_CHECKPOINT.
    void LogCheckpoint(int index);

    // "bv_ad_impression", and "ad_impression" too unless the platform is "Admob".
    void LogAdImpression(std::string_view adPlatform, std::string_view adSource, std::string_view adUnitName,
                         std::string_view adFormat, double revenue, std::string_view revenueCurrency);

    void LogVirtualCurrencyEarn(std::string_view currencyName, std::int64_t value, std::string_view source,
                                int level);
    void LogVirtualCurrencySpend(std::string_view currencyName, std::int64_t value, std::string_view itemName,
                                 int level);

    // "online" or "offline".
    std::string GetConnectStatus() const;

    // Holds a log action until the service is ready.
    void WaitLogEventRemoteService(LogAction action);
    // Runs the held actions from the front until none is left.
    void OnLogRemoteServiceQueueEvent();
    // Events and actions of this run waiting for the service.
    std::size_t QueuedCount() const { return m_queueActionRemoteService.size() + m_heldEvents; }

    // Wiring done by the app (the layers above own these facts).
    // The shared parameters: the player's level.
    void SetContextProvider(std::function<TrackingContext()> provider);
    // Whether the analytics service is usable (the remote-settings service's own flag).
    // Without a provider the tracker counts the service ready once it has seen the
    // service-ready event.
    void SetServiceReadyProvider(std::function<bool()> provider);
    // The device's network reachability; the desktop one by default.
    void SetReachability(std::unique_ptr<engine::Reachability> reachability);

    bool IsServiceReady() const;

  protected:
    void OnCreated() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnRemoteServiceInitSuccess();
    void Send(std::string eventName, TrackingParameters parameters);
    static TrackingParameters Pairs(const std::vector<std::string>& values);
    int PlayerLevel() const;

    EventDispatcher& m_bus;
    engine::PreferenceStore& m_prefs;
    BV_MMPManager& m_mmp;
    AnalyticsService& m_analytics;
    std::function<TrackingContext()> m_context;
    std::function<bool()> m_serviceReady;
    mutable std::unique_ptr<engine::Reachability> m_reachability;
    bool m_seenReady = false;
    std::deque<LogAction> m_queueActionRemoteService;
    std::size_t m_heldEvents = 0;  // logged before the service was ready (they wait in the outbox)
    bool m_listening = false;
};

}  // namespace Brivane

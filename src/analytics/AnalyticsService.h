// The session's own analytics and attribution client: stamps each event (time, session,
// device, sequence number) and hands it to the transport in use. Analytics events go
// through the four send calls; attribution events through LogAttribution.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/EventTransport.h"

namespace engine {
class PreferenceStore;
class WallClock;
}  // namespace engine

namespace Brivane {

struct AnalyticsSettings;

class AnalyticsService {
  public:
    static constexpr std::string_view STREAM_ANALYTICS = "analytics";
    static constexpr std::string_view STREAM_ATTRIBUTION = "attribution";
    // The preference key of the per-device id.
    static constexpr std::string_view DEVICE_ID_KEY = "analytics_device_id";

    AnalyticsService() = default;
    ~AnalyticsService() { Shutdown(); }
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Starts the outbox in `dataDir`, delivering to the collector when the settings
    // name one, otherwise to JSON lines in `dataDir`. The device id comes from `prefs`
    // (made on first use); events are stamped by `clock` (the system's when none).
    // Replaces any transport in use.
    void Start(const AnalyticsSettings& settings, const std::filesystem::path& dataDir,
               engine::PreferenceStore& prefs, const engine::WallClock* clock);
    // Uses the given transport (tests, benchmarks).
    void Install(std::unique_ptr<IEventTransport> transport, EventIdentity identity,
                 const engine::WallClock* clock = nullptr);
    // Stops the transport (its events are made durable first) and forgets it.
    void Shutdown();
    bool IsStarted() const;
    const EventIdentity& Identity() const;

    // The four send calls of the analytics service.
    void LogEvent(std::string_view eventName);
    void LogEvent(std::string_view eventName, std::string_view parameterName,
                  std::string_view parameterValue);
    void LogEvent(std::string_view eventName, std::string_view parameterName, double parameterValue);
    void LogEvent(std::string_view eventName, TrackingParameters parameters);
    // An analytics event logged before the service is ready: stored at once, delivered
    // after ReleaseHeld (in this run or a later one).
    void LogEventWhenReady(std::string_view eventName, TrackingParameters parameters);
    // The service is ready: every held event may go, in the order it was logged.
    void ReleaseHeld();
    // An attribution event (a token with partner parameters, or an ad revenue record).
    void LogAttribution(std::string_view eventName, TrackingParameters parameters);

    // Events not yet delivered (held ones included); 0 without a transport.
    std::size_t Pending() const;
    // Events waiting for the service.
    std::size_t Held() const;
    // Events logged in this run.
    std::uint64_t Logged() const;
    // Waits until everything stored is delivered (held events aside).
    bool WaitIdle(std::chrono::milliseconds timeout);
    // Waits until every logged event is stored (on going to the background).
    bool WaitStored(std::chrono::milliseconds timeout);
    // Why events cannot be kept safely; empty when they can.
    std::string Problem() const;

  private:
    void Submit(std::string_view stream, std::string_view eventName, TrackingParameters parameters,
                bool held = false);
    std::int64_t NowMs() const;

    std::unique_ptr<IEventTransport> m_transport;
    EventIdentity m_identity;
    std::vector<EventRecord> m_backlog;
    std::uint64_t m_sequence = 0;
    const engine::WallClock* m_clock = nullptr;
};

}  // namespace Brivane

// The analytics client: stamping and hand-over to the transport. Events logged before
// a transport exists wait in memory and go to the first one installed, in order.
#include "analytics/AnalyticsService.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "analytics/AnalyticsSettings.h"
#include "analytics/OutboxTransport.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/PreferenceStore.h"

namespace Brivane {

namespace {

// Before any transport: a bound on what is kept, so a run that never starts one
// cannot grow without limit.
constexpr std::size_t kBacklogCap = 100000;

struct State {
    std::unique_ptr<IEventTransport> transport;
    EventIdentity identity;
    std::vector<EventRecord> backlog;
    std::uint64_t sequence = 0;
    const engine::WallClock* clock = nullptr;
};

State& Current() {
    static State state;
    return state;
}

std::string RandomId() {
    std::random_device device;
    std::mt19937_64 gen((std::uint64_t(device()) << 32) ^ device());
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(gen()),
                  static_cast<unsigned long long>(gen()));
    return text;
}

std::int64_t NowMs() {
    const engine::WallClock* clock = Current().clock;
    const auto now = clock ? clock->UtcNow() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

}  // namespace

void AnalyticsService::Start(const AnalyticsSettings& settings, const std::filesystem::path& dataDir,
                             engine::PreferenceStore& prefs, const engine::WallClock* clock) {
    std::string device = prefs.GetString(DEVICE_ID_KEY);
    if (device.empty()) {
        device = RandomId();
        prefs.SetString(DEVICE_ID_KEY, device);
    }
    EventIdentity identity{RandomId(), device};
    auto transport =
        std::make_unique<OutboxTransport>(settings, dataDir / OutboxTransport::kFileName, identity);
    if (!settings.CollectorUrl.empty())
        engine::Log::Info("[Analytics] events go to the collector " +
                          OutboxTransport::Redacted(settings.CollectorUrl));
    Install(std::move(transport), std::move(identity), clock);
}

void AnalyticsService::Install(std::unique_ptr<IEventTransport> transport, EventIdentity identity,
                               const engine::WallClock* clock) {
    State& s = Current();
    s.clock = clock;
    if (s.transport) s.transport->Stop();
    s.transport = std::move(transport);
    s.identity = std::move(identity);
    if (!s.transport) return;
    for (EventRecord& record : s.backlog) s.transport->Submit(std::move(record));
    s.backlog.clear();
}

void AnalyticsService::Shutdown() {
    State& s = Current();
    s.clock = nullptr;
    if (s.transport) s.transport->Stop();
    s.transport.reset();
}

bool AnalyticsService::IsStarted() {
    return Current().transport != nullptr;
}

const EventIdentity& AnalyticsService::Identity() {
    return Current().identity;
}

void AnalyticsService::Submit(std::string_view stream, std::string_view eventName,
                              TrackingParameters parameters, bool held) {
    State& s = Current();
    EventRecord record{
        std::string(stream), std::string(eventName), std::move(parameters), NowMs(), ++s.sequence, held, {}};
    if (s.transport) {
        s.transport->Submit(std::move(record));
        return;
    }
    if (s.backlog.size() >= kBacklogCap) s.backlog.erase(s.backlog.begin());
    s.backlog.push_back(std::move(record));
}

void AnalyticsService::LogEvent(std::string_view eventName) {
    Submit(STREAM_ANALYTICS, eventName, {});
}

void AnalyticsService::LogEvent(std::string_view eventName, std::string_view parameterName,
                                std::string_view parameterValue) {
    Submit(STREAM_ANALYTICS, eventName, {{std::string(parameterName), std::string(parameterValue)}});
}

void AnalyticsService::LogEvent(std::string_view eventName, std::string_view parameterName,
                                double parameterValue) {
    Submit(STREAM_ANALYTICS, eventName, {{std::string(parameterName), parameterValue}});
}

void AnalyticsService::LogEvent(std::string_view eventName, TrackingParameters parameters) {
    Submit(STREAM_ANALYTICS, eventName, std::move(parameters));
}

void AnalyticsService::LogEventWhenReady(std::string_view eventName, TrackingParameters parameters) {
    Submit(STREAM_ANALYTICS, eventName, std::move(parameters), true);
}

void AnalyticsService::ReleaseHeld() {
    State& s = Current();
    if (s.transport) {
        s.transport->Release();
        return;
    }
    for (EventRecord& record : s.backlog) record.Held = false;
}

void AnalyticsService::LogAttribution(std::string_view eventName, TrackingParameters parameters) {
    Submit(STREAM_ATTRIBUTION, eventName, std::move(parameters));
}

std::size_t AnalyticsService::Pending() {
    const State& s = Current();
    return s.transport ? s.transport->Pending() : s.backlog.size();
}

std::size_t AnalyticsService::Held() {
    const State& s = Current();
    if (s.transport) return s.transport->Held();
    std::size_t held = 0;
    for (const EventRecord& record : s.backlog) held += record.Held ? 1 : 0;
    return held;
}

std::uint64_t AnalyticsService::Logged() {
    return Current().sequence;
}

bool AnalyticsService::WaitIdle(std::chrono::milliseconds timeout) {
    State& s = Current();
    return s.transport ? s.transport->WaitIdle(timeout) : s.backlog.empty();
}

bool AnalyticsService::WaitStored(std::chrono::milliseconds timeout) {
    State& s = Current();
    return s.transport ? s.transport->WaitStored(timeout) : s.backlog.empty();
}

std::string AnalyticsService::Problem() {
    const State& s = Current();
    if (s.transport) return s.transport->Problem();
    return s.backlog.empty() ? std::string() : "no analytics transport: events are kept in memory";
}

}  // namespace Brivane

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
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/PreferenceStore.h"

namespace Brivane {

namespace {

// Before any transport: a bound on what is kept, so a run that never starts one
// cannot grow without limit.
constexpr std::size_t kBacklogCap = 100000;

// Joins two 64-bit draws as 32 lowercase hex digits, zero padded so that the length never varies.
// The generator is seeded with two 32-bit device values, one in each half of the seed.
std::string RandomId() {
    std::random_device device;
    std::mt19937_64 gen((std::uint64_t(device()) << 32) ^ device());
    // Two groups of 16 digits plus the terminating zero make 33.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(gen()),
                  static_cast<unsigned long long>(gen()));
    return text;
}

}  // namespace

// Uses the clock given to Install. Before that, and again after Shutdown, the pointer is null and
// the system clock stamps the events.
std::int64_t AnalyticsService::NowMs() const {
    const auto now = m_clock ? m_clock->UtcNow() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

void AnalyticsService::Start(const AnalyticsSettings& settings, const std::filesystem::path& dataDir,
                             engine::PreferenceStore& prefs, const engine::WallClock* clock) {
    std::string device = prefs.GetString(DEVICE_ID_KEY);
    // An empty string counts as no id yet. The new id is written back at once, so later runs with
    // the same preferences find the same device.
    if (device.empty()) {
        device = RandomId();
        prefs.SetString(DEVICE_ID_KEY, device);
    }
    // The first id is drawn afresh on each Start, while the second is the stored one that survives
    // between runs.
    EventIdentity identity{RandomId(), device};
    auto transport =
        std::make_unique<OutboxTransport>(settings, dataDir / OutboxTransport::kFileName, identity);
    if (!settings.CollectorUrl.empty())
        engine::Log::Info("[Analytics] events go to the collector " +
                          OutboxTransport::Redacted(settings.CollectorUrl));
    Install(std::move(transport), std::move(identity), clock);
}

// A transport already in use is stopped before it is replaced. A null transport is accepted and
// puts the service back to keeping events in memory.
void AnalyticsService::Install(std::unique_ptr<IEventTransport> transport, EventIdentity identity,
                               const engine::WallClock* clock) {
    m_clock = clock;
    if (m_transport) m_transport->Stop();
    m_transport = std::move(transport);
    m_identity = std::move(identity);
    if (!m_transport) return;
    // Records keep the time, sequence number and held flag they got when logged, and go over
    // oldest first, ahead of anything logged later. The clear matters because the records are
    // moved from, and another Install would otherwise submit the empty remains.
    for (EventRecord& record : m_backlog) m_transport->Submit(std::move(record));
    m_backlog.clear();
}

// Can be called repeatedly, and the destructor calls it too. The clock belongs to the caller, so
// its pointer is dropped here. Identity and sequence number stay, and events logged afterwards
// collect in the backlog for the next transport.
void AnalyticsService::Shutdown() {
    m_clock = nullptr;
    if (m_transport) m_transport->Stop();
    m_transport.reset();
}

bool AnalyticsService::IsStarted() const {
    return m_transport != nullptr;
}

const EventIdentity& AnalyticsService::Identity() const {
    return m_identity;
}

// The one path behind every log call. The record is stamped before its route is chosen, so
// numbering starts at 1 and runs on across transports.
void AnalyticsService::Submit(std::string_view stream, std::string_view eventName,
                              TrackingParameters parameters, bool held) {
    EventRecord record{
        std::string(stream), std::string(eventName), std::move(parameters), NowMs(), ++m_sequence, held, {}};
    if (m_transport) {
        m_transport->Submit(std::move(record));
        return;
    }
    // When full, the oldest record makes room: event 100001 pushes out event 1. The sequence
    // number still counts the dropped one.
    if (m_backlog.size() >= kBacklogCap) m_backlog.erase(m_backlog.begin());
    m_backlog.push_back(std::move(record));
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

// Without a transport the flags are cleared in the backlog itself, so those records are later
// handed over as ordinary ones. An event held after this call waits for another release.
void AnalyticsService::ReleaseHeld() {
    if (m_transport) {
        m_transport->Release();
        return;
    }
    for (EventRecord& record : m_backlog) record.Held = false;
}

void AnalyticsService::LogAttribution(std::string_view eventName, TrackingParameters parameters) {
    Submit(STREAM_ATTRIBUTION, eventName, std::move(parameters));
}

// Before a transport exists this is the backlog size, held records included: three events logged
// before Start give 3.
std::size_t AnalyticsService::Pending() const {
    return m_transport ? m_transport->Pending() : m_backlog.size();
}

std::size_t AnalyticsService::Held() const {
    if (m_transport) return m_transport->Held();
    std::size_t held = 0;
    for (const EventRecord& record : m_backlog) held += record.Held ? 1 : 0;
    return held;
}

// The last sequence number doubles as the count, so events dropped from a full backlog are
// included.
std::uint64_t AnalyticsService::Logged() const {
    return m_sequence;
}

// Without a transport nothing would drain the backlog, so the answer comes at once and the timeout
// is not used.
bool AnalyticsService::WaitIdle(std::chrono::milliseconds timeout) {
    return m_transport ? m_transport->WaitIdle(timeout) : m_backlog.empty();
}

bool AnalyticsService::WaitStored(std::chrono::milliseconds timeout) {
    return m_transport ? m_transport->WaitStored(timeout) : m_backlog.empty();
}

// With no transport, an empty backlog is no problem; the message appears once an event is waiting
// in memory.
std::string AnalyticsService::Problem() const {
    if (m_transport) return m_transport->Problem();
    return m_backlog.empty() ? std::string() : "no analytics transport: events are kept in memory";
}

}  // namespace Brivane

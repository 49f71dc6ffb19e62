// The collector transport: events are first made durable in an SQLite outbox in the
// player's data folder, then POSTed in batches as JSON by a worker thread. An event
// leaves the outbox only when the collector answered 2xx; failures retry with
// exponential back-off; past the cap the oldest events are dropped and an
// "analytics_outbox_dropped" event says how many. Events left in the outbox when the
// game stops or is killed are sent at the next start.
#pragma once
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analytics/AnalyticsSettings.h"
#include "analytics/EventTransport.h"

struct sqlite3;

namespace Brivane {

class HttpOutboxTransport : public IEventTransport {
  public:
    static constexpr std::string_view kFileName = "analytics_outbox.sqlite";
    static constexpr std::string_view kDroppedEvent = "analytics_outbox_dropped";

    HttpOutboxTransport(AnalyticsSettings settings, std::filesystem::path outboxFile, EventIdentity identity);
    ~HttpOutboxTransport() override;

    void Submit(EventRecord record) override;
    std::size_t Pending() const override;
    bool WaitIdle(std::chrono::milliseconds timeout) override;
    void Stop() override;

    // Deliveries so far (batches accepted, attempts failed), for tests and the log.
    std::size_t Delivered() const { return m_delivered; }
    std::size_t Failures() const { return m_failures; }
    // Events in the outbox file now.
    std::size_t Stored() const { return m_rows; }

    // The address without credentials or query, fit for the log.
    static std::string Redacted(const std::string& url);

  private:
    void Run();
    bool OpenOutbox();
    void Store(std::vector<EventRecord>& batch);
    void Trim();
    bool SendBatch();
    long Post(const std::string& body);

    AnalyticsSettings m_settings;
    std::filesystem::path m_file;
    EventIdentity m_identity;
    sqlite3* m_db = nullptr;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<EventRecord> m_incoming;
    std::atomic<std::size_t> m_rows{0};
    std::atomic<std::size_t> m_delivered{0};
    std::atomic<std::size_t> m_failures{0};
    std::atomic<bool> m_stop{false};
    bool m_storing = false;
    std::thread m_thread;
};

}  // namespace Brivane

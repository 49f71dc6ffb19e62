// The analytics transport. A writer thread makes every event durable in an SQLite
// outbox in the player's data folder as soon as it is handed over; a sender thread
// delivers from the outbox: POSTed in batches as JSON to the collector when one is
// configured, otherwise appended as JSON lines to "analytics_events.jsonl" and
// "attribution_events.jsonl" beside the outbox. An event leaves the outbox only once
// it is delivered (a 2xx answer, or the lines written), so delivery is at least once:
// a kill between delivery and removal sends the batch again, and every event carries
// an "id" the collector can drop repeats by. Failures retry with exponential
// back-off. Events logged before the analytics service is ready are stored held and
// go once it is (in this run or a later one). Past the cap the oldest events are
// dropped and an "analytics_outbox_dropped" event says how many; a damaged outbox
// file is kept aside ("….damaged-<UTC time>"), a new one is started and an
// "analytics_outbox_damaged" event reports the loss.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analytics/AnalyticsSettings.h"
#include "analytics/EventTransport.h"

struct sqlite3;

namespace Brivane {

class OutboxTransport : public IEventTransport {
  public:
    static constexpr std::string_view kFileName = "analytics_outbox.sqlite";
    static constexpr std::string_view kDroppedEvent = "analytics_outbox_dropped";
    static constexpr std::string_view kDamagedEvent = "analytics_outbox_damaged";

    OutboxTransport(AnalyticsSettings settings, std::filesystem::path outboxFile, EventIdentity identity);
    ~OutboxTransport() override;

    void Submit(EventRecord record) override;
    void Release() override;
    std::size_t Pending() const override;
    std::size_t Held() const override { return m_held; }
    bool WaitIdle(std::chrono::milliseconds timeout) override;
    bool WaitStored(std::chrono::milliseconds timeout) override;
    std::string Problem() const override;
    void Stop() override;

    // Deliveries so far (batches delivered, attempts failed), for tests and the log.
    std::size_t Delivered() const { return m_delivered; }
    std::size_t Failures() const { return m_failures; }
    // Events in the outbox file now.
    std::size_t Stored() const { return m_rows; }

    // The JSON-lines file of a stream when there is no collector.
    static std::filesystem::path LinesFileFor(const std::filesystem::path& folder, std::string_view stream);
    // The address without credentials or query, fit for the log.
    static std::string Redacted(const std::string& url);

  private:
    struct Row {
        std::int64_t Id = 0;
        std::string Stream;
        std::string Body;
    };

    void WriterLoop();
    void SenderLoop();
    // With m_dbMutex held:
    void Open(bool maySetAside);
    void SetAside(const std::string& reason);
    int StoreLocked(const std::deque<EventRecord>& batch, bool release);
    void Trim();
    // The new row's id, 0 when it could not be written.
    std::int64_t InsertOwnEvent(std::string_view name, TrackingParameters parameters);
    void SetProblem(std::string problem);

    bool Store(std::deque<EventRecord>& batch, bool release);
    bool SendBatch();
    bool Deliver(const std::vector<Row>& rows);
    long Post(const std::string& body);
    bool AppendLines(const std::vector<Row>& rows);
    std::size_t Sendable() const { return m_rows - m_held; }

    AnalyticsSettings m_settings;
    std::filesystem::path m_file;
    EventIdentity m_identity;

    // The database and what only its users touch.
    std::mutex m_dbMutex;
    sqlite3* m_db = nullptr;
    bool m_durable = false;          // false: the file could not be used, events are in memory
    std::uint64_t m_generation = 0;  // a new file after a damaged one
    std::uint64_t m_ownEvents = 0;
    std::int64_t m_dropRowId = 0;                         // the undelivered counter of dropped events
    std::int64_t m_sendingFirst = 0, m_sendingLast = -1;  // the rows of the batch being delivered
    std::size_t m_dropped = 0;                            // the count it carries

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;      // the writer
    std::condition_variable m_sendWake;  // the sender
    std::condition_variable m_idle;
    std::vector<EventRecord> m_incoming;
    std::size_t m_unstored = 0;  // taken by the writer, not yet in the outbox
    bool m_writing = false;
    bool m_sending = false;
    bool m_releaseAsked = false;
    bool m_stop = false;
    bool m_senderDone = false;
    std::string m_problem;
    bool m_warned = false;

    std::atomic<std::size_t> m_rows{0};
    std::atomic<std::size_t> m_held{0};
    std::atomic<std::size_t> m_delivered{0};
    std::atomic<std::size_t> m_failures{0};
    std::atomic<bool> m_abort{false};
    std::thread m_writer;
    std::thread m_sender;
};

}  // namespace Brivane

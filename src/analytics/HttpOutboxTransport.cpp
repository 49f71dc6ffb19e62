// The durable outbox and its sender thread.
#include "analytics/HttpOutboxTransport.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "analytics/EventJson.h"
#include "engine/core/Log.h"

namespace Brivane {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps events in an SQLite table until a collector accepts them over HTTP. Submit queues in
// memory; one worker thread moves the queue into the table, trims it to the cap, posts the oldest
// rows as a batch and deletes them after a 2xx answer. The database is opened before that thread
// starts and closed after it is joined, so the handle needs no lock. m_rows mirrors the table's
// row count for callers on other threads.
void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::Log::Warning(std::string("[Analytics] outbox: ") + (error ? error : "error"));
        sqlite3_free(error);
    }
}

std::size_t CountRows(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    std::size_t n = 0;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM outbox", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = static_cast<std::size_t>(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return n;
}

std::size_t Discard(void*, std::size_t size, std::size_t count, void*) {
    // curl takes any other count as a write error and fails the transfer.
    return size * count;
}

int Abort(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes curl abandon the transfer, so Stop need not sit out the whole request
    // timeout.
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

}  // namespace

HttpOutboxTransport::HttpOutboxTransport(AnalyticsSettings settings, std::filesystem::path outboxFile,
                                         EventIdentity identity)
    : m_settings(std::move(settings)), m_file(std::move(outboxFile)), m_identity(std::move(identity)) {
    static std::once_flag curlOnce;
    std::call_once(curlOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Must come before the thread starts, because the worker uses m_db without a lock.
    OpenOutbox();
    m_thread = std::thread([this] { Run(); });
}

HttpOutboxTransport::~HttpOutboxTransport() {
    Stop();
    if (m_db) sqlite3_close(m_db);
}

std::string HttpOutboxTransport::Redacted(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = out.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = out.find('@', hostStart);
    const std::size_t slash = out.find('/', hostStart);
    if (at != std::string::npos && (slash == std::string::npos || at < slash))
        out.erase(hostStart, at + 1 - hostStart);
    return out;
}

bool HttpOutboxTransport::OpenOutbox() {
    std::error_code ec;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    if (sqlite3_open(m_file.string().c_str(), &m_db) != SQLITE_OK) {
        engine::Log::Warning("[Analytics] cannot open the outbox " + m_file.string() +
                             "; events are kept in memory for this run");
        // SQLite usually hands back a handle even when opening fails, and it has to be closed
        // before m_db is reused.
        sqlite3_close(m_db);
        m_db = nullptr;
        sqlite3_open(":memory:", &m_db);
    }
    // Waits up to 2000 ms for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(m_db, 2000);
    Exec(m_db, "PRAGMA journal_mode=WAL");
    Exec(m_db, "PRAGMA synchronous=NORMAL");
    // AUTOINCREMENT never reuses an id, so ordering by id is ordering by arrival, which both Trim
    // and SendBatch build on.
    Exec(m_db, "CREATE TABLE IF NOT EXISTS outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)");
    // Rows left by an earlier run count from the start, so the worker sends them without waiting
    // for a new event.
    m_rows = CountRows(m_db);
    return true;
}

void HttpOutboxTransport::Submit(EventRecord record) {
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(record));
    }
    m_wake.notify_one();
}

std::size_t HttpOutboxTransport::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_incoming.size() + m_rows.load();
}

bool HttpOutboxTransport::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // m_storing bridges the time between the worker emptying m_incoming and m_rows being up to
    // date; without it the outbox could look idle with a batch in hand.
    return m_idle.wait_for(lock, timeout, [this] { return m_incoming.empty() && !m_storing && m_rows == 0; });
}

void HttpOutboxTransport::Stop() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. Abort reads the same flag, so a running post is cut short and its rows
        // stay in the outbox.
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void HttpOutboxTransport::Store(std::vector<EventRecord>& batch) {
    if (batch.empty()) return;
    // One transaction for the whole batch costs one commit instead of one per event.
    Exec(m_db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, "INSERT INTO outbox(body) VALUES(?)", -1, &st, nullptr);
    for (const EventRecord& record : batch) {
        const std::string line = EventToJsonLine(record, m_identity);
        // SQLITE_TRANSIENT makes SQLite copy the text, since line is gone after each pass.
        sqlite3_bind_text(st, 1, line.data(), static_cast<int>(line.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Exec(m_db, "COMMIT");
    m_rows = CountRows(m_db);
    Trim();
}

void HttpOutboxTransport::Trim() {
    const std::size_t rows = m_rows;
    if (rows <= m_settings.OutboxCap) return;
    // Keep room for the event that reports the loss.
    const std::size_t drop = rows - m_settings.OutboxCap + 1;
    // With a cap of 1000 and 1003 rows, drop is 4: 999 rows remain and the counter event brings
    // the table back to 1000.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, "DELETE FROM outbox WHERE id IN (SELECT id FROM outbox ORDER BY id LIMIT ?)", -1,
                       &st, nullptr);
    sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(drop));
    sqlite3_step(st);
    sqlite3_finalize(st);
    engine::Log::Warning("[Analytics] outbox full: dropped the " + std::to_string(drop) + " oldest events");
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    EventRecord counter{"analytics",
                        std::string(kDroppedEvent),
                        {{"count", static_cast<std::int64_t>(drop)}},
                        std::chrono::duration_cast<std::chrono::milliseconds>(now).count(),
                        0};
    const std::string line = EventToJsonLine(counter, m_identity);
    sqlite3_prepare_v2(m_db, "INSERT INTO outbox(body) VALUES(?)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, line.data(), static_cast<int>(line.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    m_rows = CountRows(m_db);
}

// Returns the HTTP status, or 0 when no complete answer came; SendBatch treats 0 like any other
// status outside 2xx.
long HttpOutboxTransport::Post(const std::string& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    const long timeoutMs = static_cast<long>(m_settings.TimeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, m_settings.CollectorUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl does not copy this buffer, so body has to outlive curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Connecting gets at most 5 seconds of the total: a 10 s timeout gives 5000 ms, a 3 s timeout
    // 3000 ms.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
    // Keeps curl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    // The progress callback, and with it Abort, runs only when NOPROGRESS is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Abort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_stop);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

bool HttpOutboxTransport::SendBatch() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT id, body FROM outbox ORDER BY id LIMIT ?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(m_settings.BatchSize));
    std::string body = "{\"events\":[";
    // -1 means no row read yet, as table ids start at 1; it decides both the comma and the empty
    // case.
    sqlite3_int64 lastId = -1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (lastId >= 0) body += ',';
        lastId = sqlite3_column_int64(st, 0);
        body.append(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                    static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    }
    sqlite3_finalize(st);
    if (lastId < 0) return true;
    body += "]}";
    const long status = Post(body);
    if (status < 200 || status > 299) return false;
    // Rows are added and trimmed on this same thread, so nothing up to lastId can have changed
    // during the post. Having sent ids 4, 5 and 6, it deletes everything up to 6.
    sqlite3_prepare_v2(m_db, "DELETE FROM outbox WHERE id <= ?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, lastId);
    sqlite3_step(st);
    sqlite3_finalize(st);
    m_rows = CountRows(m_db);
    ++m_delivered;
    return true;
}

void HttpOutboxTransport::Run() {
    Clock::time_point nextAttempt = Clock::now();
    int failures = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A new event wakes the worker during a back-off too, so it is stored at once while
        // sending still waits for nextAttempt.
        auto ready = [&] {
            return m_stop || !m_incoming.empty() || (m_rows > 0 && Clock::now() >= nextAttempt);
        };
        if (m_rows > 0)
            m_wake.wait_until(lock, nextAttempt, ready);
        else
            m_wake.wait(lock, ready);
        std::vector<EventRecord> batch;
        batch.swap(m_incoming);
        m_storing = true;
        // Taken with the batch under one lock; a stop that arrives later is seen on the next pass,
        // after another Store.
        const bool stopping = m_stop;
        lock.unlock();
        Store(batch);  // durable before anything is sent, and before stopping
        if (!stopping && m_rows > 0 && Clock::now() >= nextAttempt) {
            if (SendBatch()) {
                failures = 0;
                nextAttempt = Clock::now();
            } else {
                ++m_failures;
                ++failures;
                // With 2 s initial and 60 s maximum, failures wait 2, 4, 8, 16, 32 and then 60 s.
                // Capping the exponent at 30 keeps the power within bounds.
                const double wait =
                    std::min(m_settings.RetryMaxSeconds,
                             m_settings.RetryInitialSeconds * std::pow(2.0, std::min(failures - 1, 30)));
                nextAttempt = Clock::now() + std::chrono::milliseconds(static_cast<long long>(wait * 1000));
            }
        }
        lock.lock();
        m_storing = false;
        m_idle.notify_all();
        if (stopping && m_incoming.empty()) break;
    }
}

}  // namespace Brivane

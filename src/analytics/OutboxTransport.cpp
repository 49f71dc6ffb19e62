// The durable outbox, its writer and its sender.
//
// Sections:
//   1. helpers: SQLite errors and queries (QueryInt, QuickCheck), time stamps, curl callbacks
//   2. construction and destruction, LinesFileFor, Redacted
//   3. opening the outbox, setting a damaged one aside (Open, SetAside), its own events
//   4. the problem reported (SetProblem, Problem)
//   5. storing a batch, trimming a full outbox (StoreLocked, Store, Trim)
//   6. the callers' side: Submit, Release, Pending, WaitIdle, WaitStored, Stop
//   7. the writer's loop
//   8. the sender: its loop and back-off, SendBatch
//   9. delivery: Deliver, lines in the data folder (AppendLines), the HTTP post (Post)
#include "analytics/OutboxTransport.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <utility>

#include "analytics/EventJson.h"
#include "engine/core/Log.h"

namespace Brivane {

namespace {

using Clock = std::chrono::steady_clock;

// Stores events in SQLite on a writer thread and delivers them on a sender thread, by HTTP or,
// without a collector URL, as lines in local files. Rows are deleted only after delivery
// succeeded. m_mutex guards the queue and the flags, m_dbMutex the database; code needing both
// takes m_dbMutex first, as Store does when it reports a problem. Delivery itself holds neither,
// so a slow collector does not hold up storing. A damaged file is renamed and replaced. Stop ends
// the writer first, so the last events are stored, and then the sender.
constexpr std::string_view kTag = "[Analytics] ";
// How long the writer waits before trying again to store events it could not store.
constexpr auto kStoreRetry = std::chrono::seconds(1);

// Errors that mean the file itself is not a sound database.
bool IsDamage(int rc) {
    // Extended result codes keep the primary code in the low byte: 267, a special case of
    // SQLITE_CORRUPT, becomes 11.
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::string ErrorText(sqlite3* db, int rc) {
    // sqlite3_errmsg describes the latest call on the connection, so the text must be fetched
    // before another call replaces it. Without a handle only the general text for the code is
    // available.
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Owns one prepared statement and finalizes it on leaving scope, early returns included. Copying
// is barred because two owners would finalize the same statement twice. Prepare overwrites st, so
// call Finish before preparing again.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    void Finish() {
        sqlite3_finalize(st);
        st = nullptr;
    }
    ~Statement() { Finish(); }
};

// One integer from a query, or the error code as a negative number.
std::int64_t QueryInt(sqlite3* db, const char* sql, int* rc) {
    // An error is reported through rc with 0 as the result; a query that yields no row also gives
    // 0, but with SQLITE_OK.
    Statement s;
    *rc = s.Prepare(db, sql);
    if (*rc != SQLITE_OK) return 0;
    const int step = sqlite3_step(s.st);
    if (step != SQLITE_ROW) {
        *rc = step == SQLITE_DONE ? SQLITE_OK : step;
        return 0;
    }
    return sqlite3_column_int64(s.st, 0);
}

// "ok", or the database reports itself damaged.
int QuickCheck(sqlite3* db) {
    Statement s;
    int rc = s.Prepare(db, "PRAGMA quick_check");
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.st);
    // The check answers with at least one row, so none at all is taken as damage. Any first row
    // other than "ok" describes a fault found in the file.
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0));
    return text && std::string_view(text) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // No colons or spaces, as the stamp becomes part of a file name, such as 20240501T100000Z.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::size_t Discard(void*, std::size_t size, std::size_t count, void*) {
    // Claims every byte as consumed; a different count would make curl fail the transfer.
    return size * count;
}

int Abort(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Here the flag is m_abort, which Stop raises only after its grace period, and not m_stop.
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

}  // namespace

OutboxTransport::OutboxTransport(AnalyticsSettings settings, std::filesystem::path outboxFile,
                                 EventIdentity identity)
    : m_settings(std::move(settings)), m_file(std::move(outboxFile)), m_identity(std::move(identity)) {
    // Without a collector URL nothing is posted, so curl is not set up at all.
    if (!m_settings.CollectorUrl.empty()) {
        static std::once_flag curlOnce;
        std::call_once(curlOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }
    // The file is opened (and checked) on the writer's thread; until then nothing is idle.
    m_writing = true;
    m_writer = std::thread([this] { WriterLoop(); });
    m_sender = std::thread([this] { SenderLoop(); });
}

OutboxTransport::~OutboxTransport() {
    Stop();
    // Both threads are joined by now and Stop has made its last use of the handle.
    if (m_db) sqlite3_close(m_db);
}

std::filesystem::path OutboxTransport::LinesFileFor(const std::filesystem::path& folder,
                                                    std::string_view stream) {
    return folder / (std::string(stream) + "_events.jsonl");
}

std::string OutboxTransport::Redacted(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = out.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = out.find('@', hostStart);
    const std::size_t slash = out.find('/', hostStart);
    if (at != std::string::npos && (slash == std::string::npos || at < slash))
        out.erase(hostStart, at + 1 - hostStart);
    return out;
}

// Leaves m_db on the file or on an in-memory database with the same columns, so the rest of the
// code works alike on both. The caller holds m_dbMutex. maySetAside is false when SetAside itself
// calls, which limits the recovery to one new file instead of an endless recursion.
void OutboxTransport::Open(bool maySetAside) {
    std::error_code ec;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    m_rows = 0;
    m_held = 0;
    int rc =
        sqlite3_open_v2(m_file.string().c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(m_db, 2000);
        rc = Exec(m_db, "PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK) rc = Exec(m_db, "PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK)
            rc = Exec(
                m_db,
                "CREATE TABLE IF NOT EXISTS outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, "
                "stream TEXT NOT NULL DEFAULT 'analytics', held INTEGER NOT NULL DEFAULT 0)");
        if (rc == SQLITE_OK) {
            // An outbox written before events could be held has neither column.
            Statement probe;
            // Preparing alone fails if a column is unknown; no row is read. The result of the
            // first ALTER is ignored because stream may already exist, for instance if an earlier
            // upgrade ended between the two steps. The second one decides.
            if (probe.Prepare(m_db, "SELECT stream, held FROM outbox LIMIT 0") != SQLITE_OK) {
                Exec(m_db, "ALTER TABLE outbox ADD COLUMN stream TEXT NOT NULL DEFAULT 'analytics'");
                rc = Exec(m_db, "ALTER TABLE outbox ADD COLUMN held INTEGER NOT NULL DEFAULT 0");
            }
        }
        // Runs before the rows are counted, so the counts come from a file that passed the check.
        if (rc == SQLITE_OK) rc = QuickCheck(m_db);
        std::int64_t rows = 0, held = 0;
        if (rc == SQLITE_OK) rows = QueryInt(m_db, "SELECT COUNT(*) FROM outbox", &rc);
        if (rc == SQLITE_OK) held = QueryInt(m_db, "SELECT COUNT(*) FROM outbox WHERE held<>0", &rc);
        if (rc == SQLITE_OK) {
            // The counts are published only once every step has succeeded; on any failure they
            // stay at the 0 set above.
            m_rows = static_cast<std::size_t>(rows);
            m_held = static_cast<std::size_t>(held);
            m_durable = true;
            return;
        }
    }
    // Copied before the close below, which ends the life of SQLite's own message buffer.
    const std::string failure = ErrorText(m_db, rc);
    sqlite3_close(m_db);
    m_db = nullptr;
    if (IsDamage(rc) && maySetAside) {
        SetAside(failure);
        return;
    }
    // Nowhere durable to keep events: they live in memory for this run, and the
    // flush says so.
    m_durable = false;
    SetProblem("the analytics outbox " + m_file.string() + " cannot be used (" + failure +
               "); events are kept in memory for this run only");
    sqlite3_open(":memory:", &m_db);
    Exec(
        m_db,
        "CREATE TABLE outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, stream TEXT NOT NULL, "
        "held INTEGER NOT NULL)");
}

void OutboxTransport::SetAside(const std::string& reason) {
    // Open sets m_durable after counting the rows, so it tells whether m_rows is a real count. It
    // has to be read before it is cleared below.
    const bool known = m_durable;
    const std::size_t lost = m_rows;
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    m_durable = false;
    const std::string file = m_file.string();
    const std::string aside = file + ".damaged-" + UtcStamp();
    std::error_code ec;
    std::filesystem::rename(m_file, aside, ec);
    if (ec) {
        engine::Log::Error(std::string(kTag) + "the damaged outbox " + file + " (" + reason +
                           ") could not be kept aside: " + ec.message());
    } else {
        // SQLite finds these companions by the database's name. The log may hold commits not yet
        // in the main file, and must not be left lying beside the new database.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (std::filesystem::exists(file + suffix, ignored))
                std::filesystem::rename(file + suffix, aside + suffix, ignored);
        }
        engine::Log::Warning(std::string(kTag) + "the outbox was damaged (" + reason + "); kept it as '" +
                             aside + "' and started a new one" +
                             (known ? "; " + std::to_string(lost) + " events in it are lost" : ""));
    }
    // Ids start again in the new file. The new generation tells a SendBatch in progress that its
    // ids mean nothing here, and the remembered counter row is forgotten for the same reason.
    ++m_generation;
    m_dropRowId = 0;
    Open(false);
    TrackingParameters params{{"reason", reason}, {"file", std::filesystem::path(aside).filename().string()}};
    // The count is left out when the damage was found while opening, before the rows could be
    // counted.
    if (known) params.push_back({"count", static_cast<std::int64_t>(lost)});
    InsertOwnEvent(kDamagedEvent, std::move(params));
}

// Adds an event about the outbox itself, never held, and returns its row id, or 0 when it could
// not be stored. The caller holds m_dbMutex. The explicit Id is needed because these events all
// have sequence 0 and would otherwise share one id within a session.
std::int64_t OutboxTransport::InsertOwnEvent(std::string_view name, TrackingParameters parameters) {
    EventRecord record{"analytics",
                       std::string(name),
                       std::move(parameters),
                       NowMs(),
                       0,
                       false,
                       m_identity.Session + "-outbox-" + std::to_string(++m_ownEvents)};
    const std::string line = EventToJsonLine(record, m_identity);
    Statement s;
    if (s.Prepare(m_db, "INSERT INTO outbox(body, stream, held) VALUES(?, 'analytics', 0)") != SQLITE_OK)
        return 0;
    sqlite3_bind_text(s.st, 1, line.data(), static_cast<int>(line.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.st) != SQLITE_DONE) return 0;
    ++m_rows;
    return sqlite3_last_insert_rowid(m_db);
}

void OutboxTransport::SetProblem(std::string problem) {
    std::lock_guard lock(m_mutex);
    // Logs only when the text changes, so a retry failing every second with the same message does
    // not fill the log.
    if (!problem.empty() && problem != m_problem) engine::Log::Warning(std::string(kTag) + problem);
    m_problem = std::move(problem);
}

std::string OutboxTransport::Problem() const {
    std::lock_guard lock(m_mutex);
    return m_problem;
}

// Writes the batch in one transaction, all or nothing, with m_dbMutex held by the caller. The
// batch is not altered, so after a failure the same events can be tried again without duplicates.
int OutboxTransport::StoreLocked(const std::deque<EventRecord>& batch, bool release) {
    // IMMEDIATE takes the write lock now, so a busy database shows here and not halfway through
    // the inserts.
    int rc = Exec(m_db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    Statement insert;
    rc = insert.Prepare(m_db, "INSERT INTO outbox(body, stream, held) VALUES(?, ?, ?)");
    // Works on copies; m_rows and m_held change only after COMMIT, so a rollback leaves them
    // right.
    std::size_t held = m_held;
    std::size_t added = 0;
    auto releaseAll = [&] {
        if (held == 0) return;
        // Suppose rows 1 and 2 are held and an analytics event that is not held comes next. Both
        // are released first and the new one becomes row 3, so the sender reads 1, 2, 3.
        // Attribution events do not trigger this and may overtake held ones.
        rc = Exec(m_db, "UPDATE outbox SET held=0 WHERE held<>0");
        held = 0;
    };
    for (const EventRecord& record : batch) {
        if (rc != SQLITE_OK) break;
        // An analytics event logged once the service is ready follows every held one.
        if (!record.Held && record.Stream == "analytics") releaseAll();
        if (rc != SQLITE_OK) break;
        const std::string line = EventToJsonLine(record, m_identity);
        sqlite3_bind_text(insert.st, 1, line.data(), static_cast<int>(line.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.st, 2, record.Stream.data(), static_cast<int>(record.Stream.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(insert.st, 3, record.Held ? 1 : 0);
        const int step = sqlite3_step(insert.st);
        if (step != SQLITE_DONE) rc = step;
        // A statement must be reset before it can be bound and run for the next event.
        sqlite3_reset(insert.st);
        if (record.Held) ++held;
        ++added;
    }
    // Done after the inserts, so held events from this very batch are released too.
    if (rc == SQLITE_OK && release) releaseAll();
    if (rc == SQLITE_OK) rc = Exec(m_db, "COMMIT");
    if (rc != SQLITE_OK) {
        Exec(m_db, "ROLLBACK");
        return rc;
    }
    m_rows += added;
    m_held = held;
    return SQLITE_OK;
}

bool OutboxTransport::Store(std::deque<EventRecord>& batch, bool release) {
    std::lock_guard db(m_dbMutex);
    int rc = StoreLocked(batch, release);
    if (IsDamage(rc)) {
        SetAside(ErrorText(m_db, rc));
        // One more try, now in the replacement; the rolled-back batch is still complete in memory.
        rc = StoreLocked(batch, release);
    }
    if (rc != SQLITE_OK) {
        SetProblem(std::to_string(batch.size()) + " analytics events cannot be stored in the outbox " +
                   m_file.string() + " (" + ErrorText(m_db, rc) +
                   "); they are kept in memory and tried again");
        return false;
    }
    // Emptied only on success: what is left in the batch is what WriterLoop tries again.
    batch.clear();
    Trim();
    if (m_durable) SetProblem({});
    return true;
}

void OutboxTransport::Trim() {
    if (m_rows <= m_settings.OutboxCap) return;
    // The batch being delivered is left alone: it is not lost, and counting it as
    // dropped would report it twice.
    auto inFlight = [this](std::int64_t id) { return id >= m_sendingFirst && id <= m_sendingLast; };
    // One counter row says how many were dropped: while it waits for delivery it is
    // replaced by a newer one with the running total, so it is never dropped itself.
    std::size_t total = 0;
    // The old counter's total carries over only if its row was really still there. If it was
    // delivered, or is being delivered, counting starts again from 0.
    if (m_dropRowId != 0 && !inFlight(m_dropRowId)) {
        Statement old;
        if (old.Prepare(m_db, "DELETE FROM outbox WHERE id = ?") == SQLITE_OK) {
            sqlite3_bind_int64(old.st, 1, m_dropRowId);
            if (sqlite3_step(old.st) == SQLITE_DONE && sqlite3_changes(m_db) == 1) {
                --m_rows;
                total = m_dropped;
            }
        }
    }
    m_dropRowId = 0;
    // Keep room for the counter.
    const std::size_t drop = m_rows + 1 - std::min<std::size_t>(m_settings.OutboxCap, m_rows + 1);
    std::size_t dropped = 0;
    if (drop > 0) {
        Statement s;
        if (s.Prepare(m_db,
                      "DELETE FROM outbox WHERE id IN (SELECT id FROM outbox WHERE id NOT BETWEEN ? AND ? "
                      "ORDER BY id LIMIT ?)") != SQLITE_OK)
            return;
        // SendBatch resets the range to 0 and -1 after a delivery; BETWEEN matches nothing then,
        // and every row may be dropped.
        sqlite3_bind_int64(s.st, 1, m_sendingFirst);
        sqlite3_bind_int64(s.st, 2, m_sendingLast);
        sqlite3_bind_int64(s.st, 3, static_cast<sqlite3_int64>(drop));
        if (sqlite3_step(s.st) != SQLITE_DONE) return;
        // Can be fewer than asked for, since the rows under delivery are passed over.
        dropped = static_cast<std::size_t>(sqlite3_changes(m_db));
        m_rows -= dropped;
    }
    int rc = SQLITE_OK;
    // The dropped rows may have included held ones, so that number is counted afresh.
    const std::int64_t held = QueryInt(m_db, "SELECT COUNT(*) FROM outbox WHERE held<>0", &rc);
    if (rc == SQLITE_OK) m_held = static_cast<std::size_t>(held);
    engine::Log::Warning(std::string(kTag) + "outbox full: dropped the " + std::to_string(dropped) +
                         " oldest events");
    m_dropped = total + dropped;
    m_dropRowId = InsertOwnEvent(kDroppedEvent, {{"count", static_cast<std::int64_t>(m_dropped)}});
}

void OutboxTransport::Submit(EventRecord record) {
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(record));
    }
    m_wake.notify_one();
}

void OutboxTransport::Release() {
    {
        std::lock_guard lock(m_mutex);
        // Only a request: the writer updates the rows, which keeps the release in order with the
        // events around it.
        m_releaseAsked = true;
    }
    m_wake.notify_one();
}

std::size_t OutboxTransport::Pending() const {
    std::lock_guard lock(m_mutex);
    // An event is counted where it is: in the queue, in the writer's hands or in the table.
    return m_incoming.size() + m_unstored + m_rows.load();
}

bool OutboxTransport::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] {
        return m_incoming.empty() && !m_writing && m_unstored == 0 && !m_releaseAsked && !m_sending &&
               Sendable() == 0;
    });
}

bool OutboxTransport::WaitStored(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // Delivery plays no part here, so this can succeed while the collector is out of reach.
    return m_idle.wait_for(lock, timeout,
                           [this] { return m_incoming.empty() && !m_writing && m_unstored == 0; });
}

void OutboxTransport::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_sendWake.notify_all();
    // Joined before the sender is dealt with, so the writer has made its last attempt to store
    // what was queued.
    if (m_writer.joinable()) m_writer.join();
    // A delivery under way gets a moment to finish, so that an answer on its way is
    // not thrown away (which would send the batch again at the next start).
    const auto grace =
        std::chrono::milliseconds(static_cast<long long>(std::min(m_settings.TimeoutSeconds, 1.0) * 1000));
    {
        std::unique_lock lock(m_mutex);
        // The sender reports m_senderDone as soon as it sees m_stop, so an idle one costs no wait.
        // The limit is the request timeout but at most a second: 10 s gives 1000 ms, 0.5 s gives
        // 500 ms.
        m_idle.wait_for(lock, grace, [this] { return m_senderDone; });
    }
    // Makes curl give up a post still running; its rows stay in the outbox for the next start.
    m_abort = true;
    // With the sender gone, the calling thread can run SendBatch itself below. That loop ends at
    // the first failure or after 10000 batches.
    if (m_sender.joinable()) m_sender.join();
    // Lines in the data folder are quick to write: a clean stop leaves none behind.
    if (m_settings.CollectorUrl.empty())
        for (int batches = 0; Sendable() > 0 && batches < 10000 && SendBatch(); ++batches) {
        }
}

void OutboxTransport::WriterLoop() {
    {
        // Held throughout the opening, so SendBatch cannot see a half-prepared database.
        std::lock_guard db(m_dbMutex);
        Open(true);
    }
    std::deque<EventRecord> waiting;  // taken, not yet stored
    bool releaseDue = false;          // a release that could not be stored yet
    Clock::time_point retryAt = Clock::now();
    std::unique_lock lock(m_mutex);
    m_writing = false;
    m_idle.notify_all();
    // Rows from an earlier run can be delivered now, without waiting for a new event.
    m_sendWake.notify_one();
    for (;;) {
        // New events, a release or a stop act at once, even during the retry delay; a failed batch
        // by itself waits until retryAt.
        auto due = [&] {
            return m_stop || !m_incoming.empty() || m_releaseAsked ||
                   ((!waiting.empty() || releaseDue) && Clock::now() >= retryAt);
        };
        if (waiting.empty() && !releaseDue)
            m_wake.wait(lock, due);
        else
            m_wake.wait_until(lock, retryAt, due);
        // New events go behind those that could not be stored, which keeps their order.
        for (EventRecord& record : m_incoming) waiting.push_back(std::move(record));
        m_incoming.clear();
        // Takes the request so that it is handled once; releaseDue brings back one whose Store
        // failed.
        const bool release = std::exchange(m_releaseAsked, false) || releaseDue;
        const bool stopping = m_stop;
        m_writing = true;
        // Set under the same lock that emptied the queue, so Pending does not lose sight of the
        // batch.
        m_unstored = waiting.size();
        lock.unlock();
        const bool stored = Store(waiting, release);
        lock.lock();
        releaseDue = release && !stored;
        if (!stored) {
            retryAt = Clock::now() + kStoreRetry;
            // Bounded even when nothing can be stored for a long time.
            if (waiting.size() > m_settings.OutboxCap) {
                // With a cap of 1000 and 1200 waiting, the 200 at the front go. These losses are
                // only logged; the counter row in the table does not include them.
                const std::size_t drop = waiting.size() - m_settings.OutboxCap;
                waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(drop));
                engine::Log::Error(std::string(kTag) + "nothing can be stored: dropped the " +
                                   std::to_string(drop) + " oldest analytics events kept in memory");
            }
        }
        m_unstored = waiting.size();
        m_writing = false;
        m_idle.notify_all();
        m_sendWake.notify_one();
        // A stop allows one last attempt to store. If events came in meanwhile the loop goes round
        // again for them.
        if (stopping && m_incoming.empty()) break;
    }
    if (!waiting.empty())
        engine::Log::Error(std::string(kTag) + std::to_string(waiting.size()) +
                           " analytics events could not be stored and are lost");
}

void OutboxTransport::SenderLoop() {
    Clock::time_point nextAttempt = Clock::now();
    int failures = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto due = [&] { return m_stop || (Sendable() > 0 && Clock::now() >= nextAttempt); };
        if (Sendable() > 0)
            m_sendWake.wait_until(lock, nextAttempt, due);
        else
            m_sendWake.wait(lock, due);
        // Leaves without starting another batch; what remains is in the table for the next start.
        if (m_stop) break;
        // The timed wait can also end with nothing to do, for instance when the rows were trimmed
        // meanwhile.
        if (!due()) continue;
        // Raised before unlocking, so WaitIdle cannot succeed in the middle of a delivery.
        m_sending = true;
        lock.unlock();
        const bool sent = SendBatch();
        lock.lock();
        m_sending = false;
        if (sent) {
            failures = 0;
            // No pause after a success, so a backlog goes out batch after batch.
            nextAttempt = Clock::now();
        } else {
            ++m_failures;
            ++failures;
            // With 1 s initial and 60 s maximum the waits are 1, 2, 4, 8, 16, 32 and then 60 s, as
            // the seventh would be 64. The exponent stops at 30, however long the failures go on.
            const double wait =
                std::min(m_settings.RetryMaxSeconds,
                         m_settings.RetryInitialSeconds * std::pow(2.0, std::min(failures - 1, 30)));
            nextAttempt = Clock::now() + std::chrono::milliseconds(static_cast<long long>(wait * 1000));
        }
        m_idle.notify_all();
    }
    m_senderDone = true;
    m_idle.notify_all();
}

// Reads a batch under m_dbMutex, delivers it unlocked, then locks again to delete it. True means
// the sender may go on at once, false that it should back off.
bool OutboxTransport::SendBatch() {
    std::vector<Row> rows;
    std::uint64_t generation = 0;
    {
        std::lock_guard db(m_dbMutex);
        if (!m_db) return false;
        generation = m_generation;
        Statement s;
        int rc = s.Prepare(m_db, "SELECT id, stream, body FROM outbox WHERE held=0 ORDER BY id LIMIT ?");
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(s.st, 1, static_cast<sqlite3_int64>(m_settings.BatchSize));
            while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
                Row row;
                row.Id = sqlite3_column_int64(s.st, 0);
                row.Stream = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1));
                row.Body.assign(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2)),
                                static_cast<std::size_t>(sqlite3_column_bytes(s.st, 2)));
                rows.push_back(std::move(row));
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            const std::string error = ErrorText(m_db, rc);
            // SetAside closes the database, and sqlite3_close refuses while a statement is still
            // open.
            s.Finish();
            if (IsDamage(rc)) SetAside(error);
            return false;
        }
        if (rows.empty()) {
            // The counts were off; take them from the file.
            int qrc = SQLITE_OK;
            const std::int64_t all = QueryInt(m_db, "SELECT COUNT(*) FROM outbox", &qrc);
            const std::int64_t held = QueryInt(m_db, "SELECT COUNT(*) FROM outbox WHERE held<>0", &qrc);
            // Without this correction the sender would still believe there is work, and as an
            // empty read counts as success it would ask again without a pause.
            m_rows = static_cast<std::size_t>(all);
            m_held = static_cast<std::size_t>(held);
            return true;
        }
        // Marks the rows Trim must leave alone while the lock is released for the delivery.
        m_sendingFirst = rows.front().Id;
        m_sendingLast = rows.back().Id;
    }
    const bool delivered = Deliver(rows);
    std::lock_guard db(m_dbMutex);
    m_sendingFirst = 0;
    m_sendingLast = -1;
    if (!delivered) return false;
    // Suppose ids 1 to 50 were sent and the new file has numbered its own events from 1: deleting
    // by id would remove events never sent.
    if (generation != m_generation) return true;  // the file was replaced meanwhile
    int rc = Exec(m_db, "BEGIN IMMEDIATE");
    std::size_t removed = 0;
    {
        Statement s;
        if (rc == SQLITE_OK) rc = s.Prepare(m_db, "DELETE FROM outbox WHERE id = ?");
        for (const Row& row : rows) {
            if (rc != SQLITE_OK) break;
            // Each id by itself, not a range: if 4 and 6 were sent while 5 is held, deleting up to
            // 6 would lose 5.
            sqlite3_bind_int64(s.st, 1, row.Id);
            const int step = sqlite3_step(s.st);
            if (step != SQLITE_DONE) rc = step;
            removed += static_cast<std::size_t>(sqlite3_changes(m_db));
            sqlite3_reset(s.st);
        }
    }
    if (rc == SQLITE_OK) rc = Exec(m_db, "COMMIT");
    if (rc != SQLITE_OK) {
        // Read before ROLLBACK, which would replace the connection's error text.
        const std::string error = ErrorText(m_db, rc);
        Exec(m_db, "ROLLBACK");
        engine::Log::Warning(std::string(kTag) + "delivered events could not be taken out of the outbox (" +
                             error + "); they will be delivered again");
        if (IsDamage(rc)) SetAside(error);
        return false;  // backs off before trying again
    }
    // Both are unsigned; the minimum keeps the count from wrapping below 0.
    m_rows -= std::min<std::size_t>(removed, m_rows);
    ++m_delivered;
    return true;
}

bool OutboxTransport::Deliver(const std::vector<Row>& rows) {
    if (m_settings.CollectorUrl.empty()) return AppendLines(rows);
    // The stored bodies are already JSON objects, so joining them with commas gives a valid array
    // without parsing.
    std::string body = "{\"events\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) body += ',';
        body += rows[i].Body;
    }
    body += "]}";
    const long status = Post(body);
    // Post returns 0 when there was no answer, which counts as a failure here.
    return status >= 200 && status <= 299;
}

bool OutboxTransport::AppendLines(const std::vector<Row>& rows) {
    const std::filesystem::path folder = m_file.parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::ofstream analytics, attribution;
    for (const Row& row : rows) {
        const bool isAttribution = row.Stream == "attribution";
        // Each file is opened at its first row, so a stream with no rows in the batch leaves its
        // file untouched.
        std::ofstream& out = isAttribution ? attribution : analytics;
        if (!out.is_open())
            out.open(LinesFileFor(folder, isAttribution ? "attribution" : "analytics"),
                     std::ios::app | std::ios::binary);
        out << row.Body << '\n';
    }
    bool ok = true;
    for (std::ofstream* out : {&analytics, &attribution}) {
        // A stream never opened has not failed; one whose open was tried and refused has.
        if (!out->is_open() && out->fail()) ok = false;
        if (out->is_open()) {
            // Buffered text may fail only when it reaches the disk, so the state is checked after
            // flushing.
            out->flush();
            if (!*out) ok = false;
        }
    }
    if (!ok && !m_warned)
        engine::Log::Warning(std::string(kTag) + "cannot write events in " + folder.string());
    // A success clears the flag, so each new spell of failures is logged once.
    m_warned = !ok;
    return ok;
}

long OutboxTransport::Post(const std::string& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    const long timeoutMs = static_cast<long>(m_settings.TimeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, m_settings.CollectorUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    // The explicit size means curl need not look for a terminating zero; the text itself is not
    // copied and must last until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    // curl calls the progress function only with this set to 0, and Stop relies on that to end a
    // transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Abort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_abort);
    long status = 0;
    // The status is read only after a complete transfer, so one that was aborted or timed out
    // returns 0 and its batch is kept.
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

}  // namespace Brivane

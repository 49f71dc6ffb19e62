// The embedded backend: one SQLite file in WAL mode, one connection guarded by a lock.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "CloudStore.h"

namespace Brivane::Cloud {

namespace {

// Each entry moves the schema one version on; entries are never edited once shipped.
const char* const SQLITE_MIGRATIONS[] = {
    "CREATE TABLE accounts(id TEXT PRIMARY KEY, version INTEGER NOT NULL DEFAULT 0,"
    " created_at INTEGER NOT NULL);"
    "CREATE TABLE tokens(token_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id),"
    " created_at INTEGER NOT NULL);"
    "CREATE INDEX tokens_by_account ON tokens(account_id);"
    "CREATE TABLE records(account_id TEXT NOT NULL REFERENCES accounts(id), version INTEGER NOT NULL,"
    " saved_at INTEGER NOT NULL, data TEXT NOT NULL, PRIMARY KEY(account_id, version));"
    "CREATE TABLE link_codes(code_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id),"
    " expires_at INTEGER NOT NULL);",
};

// Each query is prepared once per connection and reused.
class StatementCache {
  public:
    // Keeps a reference to the store's handle, not a copy: the cache is built before the database
    // is opened and must see the pointer that sqlite3_open_v2 fills in later.
    explicit StatementCache(sqlite3*& db) : m_db(db) {}
    ~StatementCache() { Clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // Looks a statement up by the address of its text, not by the content, so sql must be a string
    // literal or other text that stays in place as long as the cache. A buffer reused for a second
    // query would get the first query's statement back.
    sqlite3_stmt* Get(const char* sql) {
        auto& stmt = m_prepared[sql];
        if (stmt == nullptr && sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            // The lookup above has already added a null entry, which must not stay behind when the
            // prepare fails.
            m_prepared.erase(sql);
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
        }
        return stmt;
    }
    void Clear() {
        for (auto& [sql, stmt] : m_prepared) {
            sqlite3_finalize(stmt);
        }
        m_prepared.clear();
    }

  private:
    sqlite3*& m_db;
    std::unordered_map<const char*, sqlite3_stmt*> m_prepared;
};

// One use of a cached statement: bound, stepped, then reset for the next.
class Statement {
  public:
    Statement(StatementCache& cache, const char* sql) : m_stmt(cache.Get(sql)) {}
    ~Statement() {
        // The reset lets go of the read snapshot and readies the statement for its next use. It
        // leaves the bound values in place, so these are cleared separately.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string need not live
        // until Step.
        sqlite3_bind_text(m_stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t value) {
        sqlite3_bind_int64(m_stmt, i, value);
        return *this;
    }
    // True while there is a row to read.
    bool Step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        // Constraint violations and a lock still busy after the timeout end up here too, so a
        // write that did not happen is reported by an exception, not by the return value.
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    }
    int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        // The length is asked for after the text, because fetching the text may convert the value.
        // Using it keeps embedded zero bytes, and an SQL NULL reads as an empty string.
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, col))) : std::string();
    }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The public methods take m_mutex before they touch m_db or the cache, because a cached statement
// can serve only one use at a time. The mutex is not recursive, so InsertToken leaves locking to
// its callers, and a public method must not call another one. Statement objects are declared after
// the lock and are therefore reset before it is released.
class SqliteStore final : public CloudStore {
  public:
    explicit SqliteStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which carries the message and has to be
            // closed. The message is copied first because closing frees it.
            std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw std::runtime_error("cannot open SQLite database " + path + ": " + why);
        }
        sqlite3_busy_timeout(m_db, 5000);
        // These run before Migrate because SQLite can neither switch to WAL nor turn on foreign
        // keys inside a transaction. Foreign keys are a setting of the connection, not of the
        // file. With WAL, NORMAL leaves syncing to the checkpoints instead of doing it at each
        // commit.
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        Migrate();
        // Checkpoints (which flush to disk) run on their own connection and thread, so a
        // request never waits for one.
        if (path != ":memory:" && !path.empty()) {
            if (sqlite3_open_v2(path.c_str(), &m_checkpointDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close(m_checkpointDb);
                m_checkpointDb = nullptr;
            } else {
                // Automatic checkpoints are switched off only once the second connection exists.
                // If it cannot be opened, this connection keeps them on and the log is still
                // folded back into the file.
                Exec("PRAGMA wal_autocheckpoint=0");
                m_checkpointer = std::thread([this] { CheckpointLoop(); });
            }
        }
    }
    ~SqliteStore() override {
        {
            // The flag changes under the mutex so that the loop cannot test it, miss the notify
            // and then sleep on. The thread is joined before its connection is closed.
            std::lock_guard lock(m_stopMutex);
            m_stop = true;
        }
        m_stopWake.notify_all();
        if (m_checkpointer.joinable()) {
            m_checkpointer.join();
        }
        sqlite3_close(m_checkpointDb);
        // sqlite3_close refuses to close a connection that still has prepared statements, so the
        // cache is emptied first.
        m_cache.Clear();
        sqlite3_close(m_db);
    }

    void CreateAccount(const std::string& account, const std::string& tokenHash, int64_t nowMs) override {
        std::lock_guard lock(m_mutex);
        // The account and its first token appear together or not at all. The account row goes
        // first because the token row refers to it, and a duplicate token hash throws and rolls
        // both back.
        Transaction tx(*this);
        Statement(m_cache, "INSERT INTO accounts(id, version, created_at) VALUES(?, 0, ?)")
            .Bind(1, account)
            .Bind(2, nowMs)
            .Step();
        InsertToken(account, tokenHash, nowMs);
        tx.Commit();
    }

    void AddToken(const std::string& account, const std::string& tokenHash, int64_t nowMs) override {
        std::lock_guard lock(m_mutex);
        InsertToken(account, tokenHash, nowMs);
    }

    void RemoveToken(const std::string& account, const std::string& tokenHash) override {
        std::lock_guard lock(m_mutex);
        Statement(m_cache, "DELETE FROM tokens WHERE account_id = ? AND token_hash = ?")
            .Bind(1, account)
            .Bind(2, tokenHash)
            .Step();
    }

    bool HasToken(const std::string& account, const std::string& tokenHash) override {
        std::lock_guard lock(m_mutex);
        Statement st(m_cache, "SELECT 1 FROM tokens WHERE account_id = ? AND token_hash = ?");
        return st.Bind(1, account).Bind(2, tokenHash).Step();
    }

    StoredRecord Latest(const std::string& account) override {
        std::lock_guard lock(m_mutex);
        Statement st(m_cache,
                     "SELECT r.version, r.saved_at, r.data FROM accounts a JOIN records r"
                     " ON r.account_id = a.id AND r.version = a.version WHERE a.id = ?");
        // A new account is at version 0 and has no row in records, so the join finds nothing, just
        // as for an unknown account; both give an empty record.
        if (!st.Bind(1, account).Step()) {
            return {};
        }
        return {st.Int(0), st.Int(1), st.Text(2)};
    }

    WriteOutcome Write(const std::string& account, int64_t baseVersion, const std::string& data,
                       int64_t nowMs) override {
        std::lock_guard lock(m_mutex);
        // The version check and the three changes share one transaction, so no other writer can
        // slip in between. A new account is at 0: a write with baseVersion 0 stores version 1, and
        // a second one with base 0 gets Conflict and the current version, 1. The early returns
        // leave without Commit and so roll back.
        Transaction tx(*this);
        Statement cur(m_cache, "SELECT version FROM accounts WHERE id = ?");
        if (!cur.Bind(1, account).Step()) {
            return {WriteResult::NoAccount, 0};
        }
        const int64_t current = cur.Int(0);
        if (current != baseVersion) {
            return {WriteResult::Conflict, current};
        }
        const int64_t next = current + 1;
        Statement(m_cache, "INSERT INTO records(account_id, version, saved_at, data) VALUES(?, ?, ?, ?)")
            .Bind(1, account)
            .Bind(2, next)
            .Bind(3, nowMs)
            .Bind(4, data)
            .Step();
        Statement(m_cache, "UPDATE accounts SET version = ? WHERE id = ?")
            .Bind(1, next)
            .Bind(2, account)
            .Step();
        // Keeps the newest KEPT_VERSIONS rows, counting the one just added. If that were 10,
        // writing version 12 would delete versions up to 2 and leave 3 to 12.
        Statement(m_cache, "DELETE FROM records WHERE account_id = ? AND version <= ?")
            .Bind(1, account)
            .Bind(2, next - KEPT_VERSIONS)
            .Step();
        tx.Commit();
        return {WriteResult::Written, next};
    }

    std::vector<StoredRecord> History(const std::string& account) override {
        std::lock_guard lock(m_mutex);
        Statement st(
            m_cache,
            "SELECT version, saved_at, data FROM records WHERE account_id = ? ORDER BY version DESC");
        st.Bind(1, account);
        std::vector<StoredRecord> out;
        while (st.Step()) {
            out.push_back({st.Int(0), st.Int(1), st.Text(2)});
        }
        return out;
    }

    void PutLinkCode(const LinkCodeEntry& entry, int64_t nowMs) override {
        std::lock_guard lock(m_mutex);
        // Besides expired codes this drops the account's earlier code, so an account has at most
        // one.
        Statement(m_cache, "DELETE FROM link_codes WHERE account_id = ? OR expires_at <= ?")
            .Bind(1, entry.account)
            .Bind(2, nowMs)
            .Step();
        Statement(m_cache, "INSERT INTO link_codes(code_hash, account_id, expires_at) VALUES(?, ?, ?)")
            .Bind(1, entry.codeHash)
            .Bind(2, entry.account)
            .Bind(3, entry.expiresAtMs)
            .Step();
    }

    std::optional<LinkCodeEntry> TakeLinkCode(const std::string& codeHash) override {
        std::lock_guard lock(m_mutex);
        // Finding and deleting in one statement means that a code can be taken only once. Expiry
        // is not tested here; the caller gets the expiry time with the entry.
        Statement st(
            m_cache,
            "DELETE FROM link_codes WHERE code_hash = ? RETURNING code_hash, account_id, expires_at");
        if (!st.Bind(1, codeHash).Step()) {
            return std::nullopt;
        }
        LinkCodeEntry entry{st.Text(0), st.Text(1), st.Int(2)};
        // Runs the statement to its end, so that the delete is committed, or its error thrown,
        // before the entry is returned.
        while (st.Step()) {
        }
        return entry;
    }

  private:
    class Transaction {
      public:
        // IMMEDIATE takes the write lock at the start, so what the transaction reads cannot be
        // changed by another connection before it writes.
        explicit Transaction(SqliteStore& store) : m_store(store) { m_store.Exec("BEGIN IMMEDIATE"); }
        ~Transaction() {
            if (!m_done) {
                // Calls SQLite directly because Exec throws, and a destructor must not. A COMMIT
                // that fails leaves m_done false and ends here as well.
                sqlite3_exec(m_store.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        void Commit() {
            m_store.Exec("COMMIT");
            m_done = true;
        }

      private:
        SqliteStore& m_store;
        bool m_done = false;
    };

    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string why = err ? err : "unknown error";
            sqlite3_free(err);
            throw std::runtime_error("sqlite: " + why);
        }
    }

    // The caller must hold m_mutex. An unknown account breaks the foreign key and throws.
    void InsertToken(const std::string& account, const std::string& tokenHash, int64_t nowMs) {
        Statement(m_cache, "INSERT INTO tokens(token_hash, account_id, created_at) VALUES(?, ?, ?)")
            .Bind(1, tokenHash)
            .Bind(2, account)
            .Bind(3, nowMs)
            .Step();
    }

    void Migrate() {
        std::lock_guard lock(m_mutex);
        Transaction tx(*this);
        Exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
        // -1 stands for a table without a row. A new database gets a row with 0, runs entry 0 and
        // is then marked as version 1; later starts find 1 and run nothing. It all happens in one
        // transaction, so a failing entry also undoes the ones before it.
        int64_t have = -1;
        {
            Statement read(m_cache, "SELECT version FROM schema_version");
            if (read.Step()) {
                have = read.Int(0);
            }
        }
        if (have < 0) {
            Exec("INSERT INTO schema_version(version) VALUES(0)");
            have = 0;
        }
        const int64_t want = static_cast<int64_t>(std::size(SQLITE_MIGRATIONS));
        if (have > want) {
            throw std::runtime_error("the database's schema is newer than this server");
        }
        for (int64_t v = have; v < want; ++v) {
            Exec(SQLITE_MIGRATIONS[v]);
        }
        Statement(m_cache, "UPDATE schema_version SET version = ?").Bind(1, want).Step();
        tx.Commit();
    }

    void CheckpointLoop() {
        std::unique_lock lock(m_stopMutex);
        while (!m_stopWake.wait_for(lock, std::chrono::milliseconds(500), [&] { return m_stop; })) {
            // The mutex is free during the checkpoint, so the destructor can set the flag
            // meanwhile. A passive checkpoint does not wait for readers or writers; what it leaves
            // is tried again half a second later.
            lock.unlock();
            sqlite3_wal_checkpoint_v2(m_checkpointDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    sqlite3* m_db = nullptr;
    StatementCache m_cache{m_db};
    std::mutex m_mutex;
    sqlite3* m_checkpointDb = nullptr;
    std::thread m_checkpointer;
    std::mutex m_stopMutex;
    std::condition_variable m_stopWake;
    bool m_stop = false;
};

}  // namespace

std::unique_ptr<CloudStore> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace Brivane::Cloud

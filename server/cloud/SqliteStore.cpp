// The embedded backend: one SQLite file in WAL mode, one connection guarded by a lock.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "CloudStore.h"

namespace Brivane::Cloud {

namespace {

// Each entry moves the schema one version on; entries are never edited once shipped.
const char* const MIGRATIONS[] = {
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

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, const std::string& text) {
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
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    }
    int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, col))) : std::string();
    }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteStore final : public CloudStore {
  public:
    explicit SqliteStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw std::runtime_error("cannot open SQLite database " + path + ": " + why);
        }
        sqlite3_busy_timeout(m_db, 5000);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        Migrate();
    }
    ~SqliteStore() override { sqlite3_close(m_db); }

    void CreateAccount(const std::string& account, const std::string& tokenHash, int64_t nowMs) override {
        std::lock_guard lock(m_mutex);
        Transaction tx(*this);
        Statement(m_db, "INSERT INTO accounts(id, version, created_at) VALUES(?, 0, ?)")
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
        Statement(m_db, "DELETE FROM tokens WHERE account_id = ? AND token_hash = ?")
            .Bind(1, account)
            .Bind(2, tokenHash)
            .Step();
    }

    bool HasToken(const std::string& account, const std::string& tokenHash) override {
        std::lock_guard lock(m_mutex);
        Statement st(m_db, "SELECT 1 FROM tokens WHERE account_id = ? AND token_hash = ?");
        return st.Bind(1, account).Bind(2, tokenHash).Step();
    }

    StoredRecord Latest(const std::string& account) override {
        std::lock_guard lock(m_mutex);
        Statement st(m_db,
                     "SELECT r.version, r.saved_at, r.data FROM accounts a JOIN records r"
                     " ON r.account_id = a.id AND r.version = a.version WHERE a.id = ?");
        if (!st.Bind(1, account).Step()) {
            return {};
        }
        return {st.Int(0), st.Int(1), st.Text(2)};
    }

    WriteOutcome Write(const std::string& account, int64_t baseVersion, const std::string& data,
                       int64_t nowMs) override {
        std::lock_guard lock(m_mutex);
        Transaction tx(*this);
        Statement cur(m_db, "SELECT version FROM accounts WHERE id = ?");
        if (!cur.Bind(1, account).Step()) {
            return {WriteResult::NoAccount, 0};
        }
        const int64_t current = cur.Int(0);
        if (current != baseVersion) {
            return {WriteResult::Conflict, current};
        }
        const int64_t next = current + 1;
        Statement(m_db, "INSERT INTO records(account_id, version, saved_at, data) VALUES(?, ?, ?, ?)")
            .Bind(1, account)
            .Bind(2, next)
            .Bind(3, nowMs)
            .Bind(4, data)
            .Step();
        Statement(m_db, "UPDATE accounts SET version = ? WHERE id = ?").Bind(1, next).Bind(2, account).Step();
        Statement(m_db, "DELETE FROM records WHERE account_id = ? AND version <= ?")
            .Bind(1, account)
            .Bind(2, next - KEPT_VERSIONS)
            .Step();
        tx.Commit();
        return {WriteResult::Written, next};
    }

    std::vector<StoredRecord> History(const std::string& account) override {
        std::lock_guard lock(m_mutex);
        Statement st(
            m_db, "SELECT version, saved_at, data FROM records WHERE account_id = ? ORDER BY version DESC");
        st.Bind(1, account);
        std::vector<StoredRecord> out;
        while (st.Step()) {
            out.push_back({st.Int(0), st.Int(1), st.Text(2)});
        }
        return out;
    }

    void PutLinkCode(const LinkCodeEntry& entry, int64_t nowMs) override {
        std::lock_guard lock(m_mutex);
        Statement(m_db, "DELETE FROM link_codes WHERE expires_at <= ?").Bind(1, nowMs).Step();
        Statement(m_db, "INSERT INTO link_codes(code_hash, account_id, expires_at) VALUES(?, ?, ?)")
            .Bind(1, entry.codeHash)
            .Bind(2, entry.account)
            .Bind(3, entry.expiresAtMs)
            .Step();
    }

    std::optional<LinkCodeEntry> TakeLinkCode(const std::string& codeHash) override {
        std::lock_guard lock(m_mutex);
        Statement st(
            m_db, "DELETE FROM link_codes WHERE code_hash = ? RETURNING code_hash, account_id, expires_at");
        if (!st.Bind(1, codeHash).Step()) {
            return std::nullopt;
        }
        LinkCodeEntry entry{st.Text(0), st.Text(1), st.Int(2)};
        while (st.Step()) {
        }
        return entry;
    }

  private:
    class Transaction {
      public:
        explicit Transaction(SqliteStore& store) : m_store(store) { m_store.Exec("BEGIN IMMEDIATE"); }
        ~Transaction() {
            if (!m_done) {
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

    void InsertToken(const std::string& account, const std::string& tokenHash, int64_t nowMs) {
        Statement(m_db, "INSERT INTO tokens(token_hash, account_id, created_at) VALUES(?, ?, ?)")
            .Bind(1, tokenHash)
            .Bind(2, account)
            .Bind(3, nowMs)
            .Step();
    }

    void Migrate() {
        std::lock_guard lock(m_mutex);
        Transaction tx(*this);
        Exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
        int64_t have = -1;
        {
            Statement read(m_db, "SELECT version FROM schema_version");
            if (read.Step()) {
                have = read.Int(0);
            }
        }
        if (have < 0) {
            Exec("INSERT INTO schema_version(version) VALUES(0)");
            have = 0;
        }
        const int64_t want = static_cast<int64_t>(std::size(MIGRATIONS));
        if (have > want) {
            throw std::runtime_error("the database's schema is newer than this server");
        }
        for (int64_t v = have; v < want; ++v) {
            Exec(MIGRATIONS[v]);
        }
        Statement(m_db, "UPDATE schema_version SET version = ?").Bind(1, want).Step();
        tx.Commit();
    }

    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
};

}  // namespace

std::unique_ptr<CloudStore> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace Brivane::Cloud

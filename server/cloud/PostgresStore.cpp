// The shared backend: PostgreSQL through libpq, a small pool of connections, every query
// with bound parameters. Several service instances may use one database at once: writes
// lock the account's row, and the schema is migrated under an advisory lock.
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "CloudStore.h"

namespace Brivane::Cloud {

namespace {

// Keeps accounts, token hashes, record versions and link codes in PostgreSQL tables. The
// constructor fills the connection pool and then brings the schema up to date, so a store that was
// built is ready for use. Public methods borrow a connection through Use, run their SQL with
// Connection::Run and copy rows into plain structs before the connection goes back. Steps that
// must succeed together sit in a Tx, which rolls back when a method returns early or throws.
const char* const MIGRATIONS[] = {
    "CREATE TABLE accounts(id TEXT PRIMARY KEY, version BIGINT NOT NULL DEFAULT 0,"
    " created_at BIGINT NOT NULL);"
    "CREATE TABLE tokens(token_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id),"
    " created_at BIGINT NOT NULL);"
    "CREATE INDEX tokens_by_account ON tokens(account_id);"
    "CREATE TABLE records(account_id TEXT NOT NULL REFERENCES accounts(id), version BIGINT NOT NULL,"
    " saved_at BIGINT NOT NULL, data TEXT NOT NULL, PRIMARY KEY(account_id, version));"
    "CREATE TABLE link_codes(code_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id),"
    " expires_at BIGINT NOT NULL);",
};

// An arbitrary key naming the schema lock among this database's advisory locks.
constexpr const char* MIGRATION_LOCK = "7312049";

// Connections opened per store, which also caps how many operations run at once. Instances sharing
// a database each open this many, so the pools add up against the server's connection limit.
constexpr size_t POOL_SIZE = 8;

// Owns one PGresult and clears it once; copying is deleted because two owners would clear it
// twice. Callers check Rows() first where a row may be absent.
class Result {
  public:
    explicit Result(PGresult* res) : m_res(res) {}
    ~Result() { PQclear(m_res); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int Rows() const { return PQntuples(m_res); }
    std::string Text(int row, int col) const {
        return std::string(PQgetvalue(m_res, row, col), static_cast<size_t>(PQgetlength(m_res, row, col)));
    }
    // Values arrive as text, so numbers are parsed here. stoll throws on an empty text, which a
    // NULL would give; the columns read this way are declared NOT NULL.
    int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }
    PGresult* Raw() const { return m_res; }

  private:
    PGresult* m_res;
};

class Connection {
  public:
    explicit Connection(const std::string& conninfo) : m_conn(PQconnectdb(conninfo.c_str())) {
        if (PQstatus(m_conn) != CONNECTION_OK) {
            std::string why = PQerrorMessage(m_conn);
            // The destructor does not run when a constructor throws, so the handle is released
            // here, after its message was copied out.
            PQfinish(m_conn);
            throw std::runtime_error("cannot connect to PostgreSQL: " + why);
        }
        Run("SET client_min_messages = warning");
    }
    ~Connection() { PQfinish(m_conn); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement with its parameters bound as text.
    Result Run(const char* sql, const std::vector<std::string>& params = {}) {
        // Holds borrowed pointers into params, which outlives the call below. Values are in $1, $2
        // order.
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const auto& p : params) {
            values.push_back(p.c_str());
        }
        // The final 0 asks for results as text, which Result relies on. PQexecParams accepts only
        // one command per call, so a string with several statements cannot go through Run.
        PGresult* res = PQexecParams(m_conn, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                     nullptr, nullptr, 0);
        const auto status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string why = PQresultErrorMessage(res);
            PQclear(res);
            // Tries to reopen a dropped link before the connection returns to the pool. The
            // statement is not retried: an open transaction died with the old session, and the
            // throw keeps the method from running its remaining steps outside one.
            if (PQstatus(m_conn) != CONNECTION_OK) {
                PQreset(m_conn);
            }
            throw std::runtime_error("postgresql: " + why);
        }
        return Result(res);
    }
    PGconn* Raw() { return m_conn; }

  private:
    PGconn* m_conn;
};

class PostgresStore final : public CloudStore {
  public:
    explicit PostgresStore(const std::string& conninfo) {
        for (size_t i = 0; i < POOL_SIZE; ++i) {
            m_free.push_back(std::make_unique<Connection>(conninfo));
        }
        // Must follow the loop: Migrate borrows from the pool, and on an empty one it would wait
        // forever.
        Migrate();
    }

    void CreateAccount(const std::string& account, const std::string& tokenHash, int64_t nowMs) override {
        Use([&](Connection& c) {
            // Both inserts commit together, so no account is left without its first token. The
            // account row goes first because tokens.account_id references it.
            Tx tx(c);
            c.Run("INSERT INTO accounts(id, version, created_at) VALUES($1, 0, $2)",
                  {account, std::to_string(nowMs)});
            InsertToken(c, account, tokenHash, nowMs);
            tx.Commit();
        });
    }

    void AddToken(const std::string& account, const std::string& tokenHash, int64_t nowMs) override {
        Use([&](Connection& c) { InsertToken(c, account, tokenHash, nowMs); });
    }

    void RemoveToken(const std::string& account, const std::string& tokenHash) override {
        Use([&](Connection& c) {
            c.Run("DELETE FROM tokens WHERE account_id = $1 AND token_hash = $2", {account, tokenHash});
        });
    }

    bool HasToken(const std::string& account, const std::string& tokenHash) override {
        return Use([&](Connection& c) {
            return c.Run("SELECT 1 FROM tokens WHERE account_id = $1 AND token_hash = $2",
                         {account, tokenHash})
                       .Rows() > 0;
        });
    }

    StoredRecord Latest(const std::string& account) override {
        return Use([&](Connection& c) {
            // The join follows accounts.version to the current record. A new account is at version
            // 0 and has no such row, so it gives the same empty result as an unknown account.
            auto r = c.Run(
                "SELECT r.version, r.saved_at, r.data FROM accounts a JOIN records r"
                " ON r.account_id = a.id AND r.version = a.version WHERE a.id = $1",
                {account});
            if (r.Rows() == 0) {
                return StoredRecord{};
            }
            return StoredRecord{r.Int(0, 0), r.Int(0, 1), r.Text(0, 2)};
        });
    }

    WriteOutcome Write(const std::string& account, int64_t baseVersion, const std::string& data,
                       int64_t nowMs) override {
        return Use([&](Connection& c) {
            Tx tx(c);
            // FOR UPDATE makes a second writer of the same account wait here until the first
            // commits, then see the new version. If two devices both send base 4, one writes 5 and
            // the other gets Conflict with 5.
            auto cur = c.Run("SELECT version FROM accounts WHERE id = $1 FOR UPDATE", {account});
            if (cur.Rows() == 0) {
                // Returning without Commit lets Tx roll back, which releases the row lock.
                return WriteOutcome{WriteResult::NoAccount, 0};
            }
            const int64_t current = cur.Int(0, 0);
            if (current != baseVersion) {
                return WriteOutcome{WriteResult::Conflict, current};
            }
            const int64_t next = current + 1;
            const auto nextText = std::to_string(next);
            c.Run("INSERT INTO records(account_id, version, saved_at, data) VALUES($1, $2, $3, $4)",
                  {account, nextText, std::to_string(nowMs), data});
            c.Run("UPDATE accounts SET version = $1 WHERE id = $2", {nextText, account});
            // Keeps the last KEPT_VERSIONS: writing version 12 deletes 2 and below, leaving 3 to
            // 12. Up to version 10 the bound is zero or less and nothing matches.
            c.Run("DELETE FROM records WHERE account_id = $1 AND version <= $2",
                  {account, std::to_string(next - KEPT_VERSIONS)});
            tx.Commit();
            return WriteOutcome{WriteResult::Written, next};
        });
    }

    std::vector<StoredRecord> History(const std::string& account) override {
        return Use([&](Connection& c) {
            auto r = c.Run(
                "SELECT version, saved_at, data FROM records WHERE account_id = $1 ORDER BY version DESC",
                {account});
            std::vector<StoredRecord> out;
            for (int i = 0; i < r.Rows(); ++i) {
                out.push_back({r.Int(i, 0), r.Int(i, 1), r.Text(i, 2)});
            }
            return out;
        });
    }

    void PutLinkCode(const LinkCodeEntry& entry, int64_t nowMs) override {
        Use([&](Connection& c) {
            // Clears the account's earlier code, and also codes of any account whose time has
            // come; one expiring exactly at nowMs counts as expired.
            c.Run("DELETE FROM link_codes WHERE account_id = $1 OR expires_at <= $2",
                  {entry.account, std::to_string(nowMs)});
            c.Run("INSERT INTO link_codes(code_hash, account_id, expires_at) VALUES($1, $2, $3)",
                  {entry.codeHash, entry.account, std::to_string(entry.expiresAtMs)});
        });
    }

    std::optional<LinkCodeEntry> TakeLinkCode(const std::string& codeHash) override {
        return Use([&](Connection& c) -> std::optional<LinkCodeEntry> {
            // Deleting and reading in one statement means that of two simultaneous takers only one
            // gets the row. Expiry is not compared here; the time is handed back for the caller to
            // check.
            auto r = c.Run(
                "DELETE FROM link_codes WHERE code_hash = $1 RETURNING code_hash, account_id, expires_at",
                {codeHash});
            if (r.Rows() == 0) {
                return std::nullopt;
            }
            return LinkCodeEntry{r.Text(0, 0), r.Text(0, 1), r.Int(0, 2)};
        });
    }

  private:
    // A transaction that rolls back unless committed.
    class Tx {
      public:
        explicit Tx(Connection& c) : m_c(c) { m_c.Run("BEGIN"); }
        ~Tx() {
            // Also reached during unwinding, so it calls PQexec directly and ignores the outcome:
            // Run could throw, and a throwing destructor would end the process.
            if (!m_done) {
                PQclear(PQexec(m_c.Raw(), "ROLLBACK"));
            }
        }
        void Commit() {
            m_c.Run("COMMIT");
            // Set only after COMMIT succeeded; if Run throws, the destructor still sends ROLLBACK.
            m_done = true;
        }

      private:
        Connection& m_c;
        bool m_done = false;
    };

    // Lends one pooled connection to work and passes on its result, waiting without a time limit
    // while all are out. Work must not call another method that uses Use: with every connection
    // held by such callers, each would wait for the others. That is why InsertToken takes the
    // connection as a parameter.
    template <class F>
    auto Use(F&& work) -> decltype(work(std::declval<Connection&>())) {
        std::unique_ptr<Connection> conn;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [&] { return !m_free.empty(); });
            conn = std::move(m_free.back());
            m_free.pop_back();
        }
        // Gives the connection back on return and on exception alike. It is declared after conn,
        // so it is destroyed while conn still exists, and any Tx inside work has already ended by
        // then.
        struct Return {
            PostgresStore& store;
            std::unique_ptr<Connection>& conn;
            ~Return() {
                std::lock_guard lock(store.m_mutex);
                store.m_free.push_back(std::move(conn));
                store.m_ready.notify_one();
            }
        } giveBack{*this, conn};
        return work(*conn);
    }

    static void InsertToken(Connection& c, const std::string& account, const std::string& tokenHash,
                            int64_t nowMs) {
        c.Run("INSERT INTO tokens(token_hash, account_id, created_at) VALUES($1, $2, $3)",
              {tokenHash, account, std::to_string(nowMs)});
    }

    void Migrate() {
        Use([&](Connection& c) {
            Tx tx(c);
            // Held until this transaction ends. An instance starting at the same time waits here,
            // then reads the version the first one committed and finds nothing left to run.
            c.Run("SELECT pg_advisory_xact_lock($1)", {MIGRATION_LOCK});
            c.Run("CREATE TABLE IF NOT EXISTS schema_version(version BIGINT NOT NULL)");
            auto r = c.Run("SELECT version FROM schema_version");
            int64_t have = 0;
            if (r.Rows() == 0) {
                c.Run("INSERT INTO schema_version(version) VALUES(0)");
            } else {
                have = r.Int(0, 0);
            }
            const int64_t want = static_cast<int64_t>(std::size(MIGRATIONS));
            // Refuses to start on tables that this build's queries may not match.
            if (have > want) {
                throw std::runtime_error("the database's schema is newer than this server");
            }
            // The stored version is the number of entries already applied: at 0 with one entry,
            // MIGRATIONS[0] runs and 1 is stored. New steps therefore go at the end, and applied
            // ones keep their place and text.
            for (int64_t v = have; v < want; ++v) {
                // Plain PQexec, because one entry holds several statements. They join the open
                // transaction, so a failure undoes the whole migration, version row included.
                Result res(PQexec(c.Raw(), MIGRATIONS[v]));
                if (PQresultStatus(res.Raw()) != PGRES_COMMAND_OK) {
                    throw std::runtime_error(std::string("postgresql: ") + PQresultErrorMessage(res.Raw()));
                }
            }
            c.Run("UPDATE schema_version SET version = $1", {std::to_string(want)});
            tx.Commit();
        });
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    // Idle connections only, guarded by m_mutex; a borrowed one belongs to its Use call until
    // returned.
    std::vector<std::unique_ptr<Connection>> m_free;
};

}  // namespace

std::unique_ptr<CloudStore> OpenPostgresStore(const std::string& connection) {
    return std::make_unique<PostgresStore>(connection);
}

}  // namespace Brivane::Cloud

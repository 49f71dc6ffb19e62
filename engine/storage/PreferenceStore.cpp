// SQLite behind the preference store: one table of key → value, where the value's own
// SQLite type (INTEGER or TEXT) says whether the key holds an int or a string.
#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

const std::string kTag = "[PreferenceStore] ";

struct StmtFree {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFree>;

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Resets a statement when the call using it ends, whatever path it takes.
struct ResetOnExit {
    sqlite3_stmt* s;
    ~ResetOnExit() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

}  // namespace

struct PreferenceStore::Impl {
    std::filesystem::path path;
    sqlite3* db = nullptr;
    Stmt get, set, remove, removeAll;
    mutable std::mutex mutex;

    ~Impl() { Close(); }

    void Close() {
        get.reset();
        set.reset();
        remove.reset();
        removeAll.reset();
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    bool Fail(std::string& error) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        Close();
        return false;
    }

    bool Prepare(const char* sql, Stmt& out) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        out.reset(s);
        return rc == SQLITE_OK;
    }

    // Opens `where` (a file, or ":memory:"), checks it and prepares the statements.
    bool Open(const std::string& where, std::string& error) {
        if (sqlite3_open_v2(where.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            return Fail(error);
        }
        sqlite3_busy_timeout(db, 2000);
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                         nullptr) != SQLITE_OK) {
            return Fail(error);
        }
        Stmt check;
        if (!Prepare("PRAGMA quick_check", check)) return Fail(error);
        if (sqlite3_step(check.get()) != SQLITE_ROW) return Fail(error);
        auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            std::string detail = verdict ? verdict : "no verdict";
            check.reset();
            Close();
            error = "integrity check failed: " + detail;
            return false;
        }
        check.reset();
        if (sqlite3_exec(
                db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                nullptr, nullptr, nullptr) != SQLITE_OK ||
            !Prepare("SELECT value FROM prefs WHERE key = ?1", get) ||
            !Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     set) ||
            !Prepare("DELETE FROM prefs WHERE key = ?1", remove) ||
            !Prepare("DELETE FROM prefs", removeAll)) {
            return Fail(error);
        }
        return true;
    }

    // Moves a damaged database (and its write-ahead log) out of the way.
    bool MoveAside() {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return false;
        auto aside = path;
        aside += ".damaged-" + UtcStamp();
        for (int n = 1; std::filesystem::exists(aside, ec) && n < 100; ++n) {
            aside = path;
            aside += ".damaged-" + UtcStamp() + "-" + std::to_string(n);
        }
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            Log::Error(kTag + "cannot move '" + path.string() + "' aside: " + ec.message());
            return false;
        }
        auto wal = path, walAside = aside, shm = path;
        wal += "-wal";
        walAside += "-wal";
        shm += "-shm";
        std::filesystem::rename(wal, walAside, ec);
        std::filesystem::remove(shm, ec);
        Log::Error(kTag + "moved the damaged '" + path.string() + "' aside to '" + aside.string() +
                   "'; starting a fresh preference store");
        return true;
    }

    void Report(const char* operation, std::string_view key) const {
        Log::Error(kTag + operation + " '" + std::string(key) + "' failed in '" + path.string() +
                   "': " + sqlite3_errmsg(db));
    }

    bool Write(sqlite3_stmt* s, const char* operation, std::string_view key) {
        if (!s) return false;
        ResetOnExit reset{s};
        if (sqlite3_step(s) != SQLITE_DONE) {
            Report(operation, key);
            return false;
        }
        return true;
    }
};

PreferenceStore::PreferenceStore() : m_impl(std::make_unique<Impl>()) {}

PreferenceStore::PreferenceStore(std::filesystem::path file) : PreferenceStore() {
    m_impl->path = std::move(file);
    std::error_code ec;
    if (m_impl->path.has_parent_path()) std::filesystem::create_directories(m_impl->path.parent_path(), ec);

    std::string error;
    if (m_impl->Open(m_impl->path.string(), error)) return;
    Log::Error(kTag + "cannot use the preferences file '" + m_impl->path.string() + "': " + error);
    if (m_impl->MoveAside()) {
        if (m_impl->Open(m_impl->path.string(), error)) return;
        Log::Error(kTag + "cannot start a fresh '" + m_impl->path.string() + "': " + error);
    }
    m_impl->path.clear();
    if (!m_impl->Open(":memory:", error)) {
        Log::Error(kTag + "cannot open an in-memory store either: " + error);
        return;
    }
    Log::Error(kTag + "preferences are kept in memory only for this run");
}

PreferenceStore PreferenceStore::InFolder(const std::filesystem::path& dataFolder) {
    return PreferenceStore(dataFolder / kDefaultFileName);
}

PreferenceStore PreferenceStore::InMemory() {
    PreferenceStore store;
    std::string error;
    if (!store.m_impl->Open(":memory:", error)) Log::Error(kTag + "cannot open an in-memory store: " + error);
    return store;
}

PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(m_impl->mutex);
    sqlite3_stmt* s = m_impl->get.get();
    if (!s) return defaultValue;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_type(s, 0) != SQLITE_INTEGER) return defaultValue;
    sqlite3_int64 value = sqlite3_column_int64(s, 0);
    if (value < INT_MIN || value > INT_MAX) return defaultValue;
    return static_cast<int>(value);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(m_impl->mutex);
    sqlite3_stmt* s = m_impl->set.get();
    if (!s) return;
    BindText(s, 1, key);
    sqlite3_bind_int64(s, 2, value);
    m_impl->Write(s, "setting", key);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(m_impl->mutex);
    sqlite3_stmt* s = m_impl->get.get();
    if (!s) return std::string(defaultValue);
    ResetOnExit reset{s};
    BindText(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_type(s, 0) != SQLITE_TEXT)
        return std::string(defaultValue);
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(m_impl->mutex);
    sqlite3_stmt* s = m_impl->set.get();
    if (!s) return;
    BindText(s, 1, key);
    BindText(s, 2, value);
    m_impl->Write(s, "setting", key);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(m_impl->mutex);
    sqlite3_stmt* s = m_impl->get.get();
    if (!s) return false;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    return sqlite3_step(s) == SQLITE_ROW;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_impl->mutex);
    sqlite3_stmt* s = m_impl->remove.get();
    if (!s) return;
    BindText(s, 1, key);
    m_impl->Write(s, "deleting", key);
}

void PreferenceStore::DeleteAll() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->Write(m_impl->removeAll.get(), "deleting all keys", "*");
}

const std::filesystem::path& PreferenceStore::Path() const {
    return m_impl->path;
}

bool PreferenceStore::IsInMemory() const {
    return m_impl->path.empty();
}

}  // namespace engine

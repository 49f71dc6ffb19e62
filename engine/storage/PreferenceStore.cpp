// SQLite behind the preference store: one table of key → value, where the value's own
// SQLite type (INTEGER or TEXT) says whether the key holds an int or a string.
#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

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
    // One change that the file does not have yet: a value to set, or none for a deletion.
    using Value = std::variant<sqlite3_int64, std::string>;

    std::filesystem::path path;
    sqlite3* db = nullptr;
    bool writable = false;  // false: the file is open for reading only, changes wait
    Stmt get, set, remove, removeAll;
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    bool pendingDeleteAll = false;
    bool failing = false;  // the last try to write failed (logged once until it works again)
    std::chrono::steady_clock::time_point nextReopen{};  // a read-only file is reopened for writing
    mutable std::mutex mutex;

    ~Impl() { Close(); }

    void Close() {
        get.reset();
        set.reset();
        remove.reset();
        removeAll.reset();
        if (db) sqlite3_close(db);
        db = nullptr;
        writable = false;
    }

    // Why an open failed, and whether the file itself is at fault.
    struct Failure {
        std::string text;
        bool corrupt = false;
        bool busy = false;  // locked by someone else (the busy timeout has waited already)
    };

    bool Fail(Failure& failure) {
        const int code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
        failure.text = db ? sqlite3_errmsg(db) : "out of memory";
        failure.corrupt = (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
        failure.busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
        Close();
        return false;
    }

    bool Prepare(const char* sql, Stmt& out) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        out.reset(s);
        return rc == SQLITE_OK;
    }

    // Opens `where` (a file, or ":memory:") for reading and writing, checks it and prepares
    // the statements.
    bool Open(const std::string& where, Failure& failure) {
        if (sqlite3_open_v2(where.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            return Fail(failure);
        }
        sqlite3_busy_timeout(db, 2000);
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                         nullptr) != SQLITE_OK) {
            return Fail(failure);
        }
        if (!Check(failure)) return false;
        if (sqlite3_exec(
                db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                nullptr, nullptr, nullptr) != SQLITE_OK ||
            !PrepareAll(true)) {
            return Fail(failure);
        }
        writable = true;
        return true;
    }

    // Opens the file for reading only: what a full disk, a read-only folder or a lock still
    // allows. Without its write-ahead index files SQLite can still read the main file as it is.
    bool OpenForReading(Failure& failure) {
        const std::string uri = "file:" + path.string();
        for (const char* options : {"?mode=ro", "?mode=ro&immutable=1"}) {
            if (sqlite3_open_v2((uri + options).c_str(), &db,
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                nullptr) == SQLITE_OK &&
                Check(failure) && PrepareAll(false)) {
                return true;
            }
            if (db) Fail(failure);
            if (failure.corrupt) return false;
        }
        return false;
    }

    bool Check(Failure& failure) {
        Stmt check;
        if (!Prepare("PRAGMA quick_check", check)) return Fail(failure);
        if (sqlite3_step(check.get()) != SQLITE_ROW) {
            check.reset();
            return Fail(failure);
        }
        auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            std::string detail = verdict ? verdict : "no verdict";
            check.reset();
            Close();
            failure.text = "integrity check failed: " + detail;
            failure.corrupt = true;
            return false;
        }
        return true;
    }

    // Reading needs one statement (a read-only file may not have the table yet; reads then
    // find nothing); writing needs them all.
    bool PrepareAll(bool forWriting) {
        const bool canRead = Prepare("SELECT value FROM prefs WHERE key = ?1", get);
        if (!forWriting) return true;
        return canRead &&
               Prepare(
                   "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   set) &&
               Prepare("DELETE FROM prefs WHERE key = ?1", remove) && Prepare("DELETE FROM prefs", removeAll);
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

    // The value a read sees: a change still waiting wins over the file.
    enum class Seen { Value, Deleted, File };
    Seen Pending(std::string_view key, const Value** value) const {
        auto found = pending.find(key);
        if (found != pending.end()) {
            if (!found->second) return Seen::Deleted;
            *value = &*found->second;
            return Seen::Value;
        }
        return pendingDeleteAll ? Seen::Deleted : Seen::File;
    }

    bool Step(sqlite3_stmt* s) {
        if (!s) return false;
        ResetOnExit reset{s};
        return sqlite3_step(s) == SQLITE_DONE;
    }

    // Writes every waiting change in one transaction. On failure the changes keep waiting
    // (and reads keep seeing them) until a later write or Flush() succeeds.
    bool Flush(bool now = false) {
        if (pending.empty() && !pendingDeleteAll) return true;
        if (!writable && !path.empty()) {
            // Reopening may wait for a lock: not on every set, only now and then.
            const auto clock = std::chrono::steady_clock::now();
            if (!now && clock < nextReopen) return false;
            nextReopen = clock + std::chrono::seconds(5);
            Close();
            Failure failure;
            if (!Open(path.string(), failure)) {
                Failure readFailure;
                OpenForReading(readFailure);
                return Failed(failure.text);
            }
        }
        if (!db || !writable) return Failed("the store is not open");
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return Failed(sqlite3_errmsg(db));
        bool ok = !pendingDeleteAll || Step(removeAll.get());
        for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
            sqlite3_stmt* s = it->second ? set.get() : remove.get();
            if (!s) {
                ok = false;
                break;
            }
            BindText(s, 1, it->first);
            if (it->second) {
                if (auto* number = std::get_if<sqlite3_int64>(&*it->second)) {
                    sqlite3_bind_int64(s, 2, *number);
                } else {
                    BindText(s, 2, std::get<std::string>(*it->second));
                }
            }
            ok = Step(s);
        }
        if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::string why = sqlite3_errmsg(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Failed(why);
        }
        pending.clear();
        pendingDeleteAll = false;
        if (failing) Log::Warning(kTag + "the waiting preferences were written to '" + path.string() + "'");
        failing = false;
        return true;
    }

    bool Failed(const std::string& why) {
        if (!failing) {
            Log::Error(kTag + "cannot write to '" + path.string() + "': " + why +
                       "; the changes are kept in memory and written later");
        }
        failing = true;
        return false;
    }

    void Change(std::string_view key, std::optional<Value> value) {
        pending.insert_or_assign(std::string(key), std::move(value));
        Flush();
    }
};

PreferenceStore::PreferenceStore() : m_impl(std::make_unique<Impl>()) {}

PreferenceStore::PreferenceStore(std::filesystem::path file) : PreferenceStore() {
    m_impl->path = std::move(file);
    std::error_code ec;
    if (m_impl->path.has_parent_path()) std::filesystem::create_directories(m_impl->path.parent_path(), ec);

    // Only a damaged file is set aside. A file that cannot be opened for writing (a full
    // disk, a read-only folder, a lock, no file handle) is read as it is and written later;
    // one that cannot be read at all is left alone and this run keeps its preferences in
    // memory.
    Impl::Failure failure;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (m_impl->Open(m_impl->path.string(), failure)) return;
        if (failure.corrupt || failure.busy) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20 << attempt));
    }
    Log::Error(kTag + "cannot use the preferences file '" + m_impl->path.string() + "': " + failure.text);
    if (failure.corrupt) {
        if (m_impl->MoveAside()) {
            if (m_impl->Open(m_impl->path.string(), failure)) return;
            Log::Error(kTag + "cannot start a fresh '" + m_impl->path.string() + "': " + failure.text);
        }
    } else if (std::filesystem::exists(m_impl->path, ec)) {
        Impl::Failure readFailure;
        if (m_impl->OpenForReading(readFailure)) {
            Log::Error(kTag + "'" + m_impl->path.string() +
                       "' is read as it is; changes are kept in memory until it can be written");
            return;
        }
        Log::Error(kTag + "cannot read '" + m_impl->path.string() + "' either: " + readFailure.text +
                   "; it is left as it is");
    }
    m_impl->path.clear();
    if (!m_impl->Open(":memory:", failure)) {
        Log::Error(kTag + "cannot open an in-memory store either: " + failure.text);
        return;
    }
    Log::Error(kTag + "preferences are kept in memory only for this run");
}
PreferenceStore PreferenceStore::InFolder(const std::filesystem::path& dataFolder) {
    return PreferenceStore(dataFolder / kDefaultFileName);
}

PreferenceStore PreferenceStore::InMemory() {
    PreferenceStore store;
    Impl::Failure failure;
    if (!store.m_impl->Open(":memory:", failure))
        Log::Error(kTag + "cannot open an in-memory store: " + failure.text);
    return store;
}

PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(m_impl->mutex);
    const Impl::Value* waiting = nullptr;
    switch (m_impl->Pending(key, &waiting)) {
        case Impl::Seen::Deleted:
            return defaultValue;
        case Impl::Seen::Value: {
            auto* number = std::get_if<sqlite3_int64>(waiting);
            return number && *number >= INT_MIN && *number <= INT_MAX ? static_cast<int>(*number)
                                                                      : defaultValue;
        }
        case Impl::Seen::File:
            break;
    }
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
    m_impl->Change(key, Impl::Value(sqlite3_int64{value}));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(m_impl->mutex);
    const Impl::Value* waiting = nullptr;
    switch (m_impl->Pending(key, &waiting)) {
        case Impl::Seen::Deleted:
            return std::string(defaultValue);
        case Impl::Seen::Value: {
            auto* text = std::get_if<std::string>(waiting);
            return text ? *text : std::string(defaultValue);
        }
        case Impl::Seen::File:
            break;
    }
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
    m_impl->Change(key, Impl::Value(std::string(value)));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(m_impl->mutex);
    const Impl::Value* waiting = nullptr;
    switch (m_impl->Pending(key, &waiting)) {
        case Impl::Seen::Deleted:
            return false;
        case Impl::Seen::Value:
            return true;
        case Impl::Seen::File:
            break;
    }
    sqlite3_stmt* s = m_impl->get.get();
    if (!s) return false;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    return sqlite3_step(s) == SQLITE_ROW;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->Change(key, std::nullopt);
}

void PreferenceStore::DeleteAll() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->pending.clear();
    m_impl->pendingDeleteAll = true;
    m_impl->Flush();
}

bool PreferenceStore::Flush() {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->Flush(true);
}

bool PreferenceStore::HasUnwrittenChanges() const {
    std::lock_guard lock(m_impl->mutex);
    return !m_impl->pending.empty() || m_impl->pendingDeleteAll;
}

const std::filesystem::path& PreferenceStore::Path() const {
    return m_impl->path;
}

bool PreferenceStore::IsInMemory() const {
    return m_impl->path.empty();
}

}  // namespace engine

// SQLite behind the preference store: one table of key → value, where the value's own
// SQLite type (INTEGER or TEXT) says whether the key holds an int or a string. The table is
// read into memory when the store opens; reads are answered from there, and only writes
// touch the file (on the writer thread when there is one).
//
// Sections:
//   1. helpers: statements, time stamps, binding text, resetting on exit
//   2. Impl: the connection (open, open for reading, check, prepare)
//   3. Impl: a damaged file moved aside; values into memory
//   4. Impl: writing waiting changes (flush, write, failures), scheduling on the writer
//   5. opening a store (file, folder, in memory), moving and closing it
//   6. the interface: ints, strings, keys, deleting
//   7. flushing, the writer, the path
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
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "engine/storage/DiskWriter.h"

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

    using Changes = std::map<std::string, std::optional<Value>, std::less<>>;

    std::filesystem::path path;
    // The connection and everything below it: used by one thread at a time (dbMutex).
    sqlite3* db = nullptr;
    bool writable = false;  // false: the file is open for reading only, changes wait
    Stmt set, remove, removeAll;
    bool failing = false;  // the last try to write failed (logged once until it works again)
    std::chrono::steady_clock::time_point nextReopen{};  // a read-only file is reopened for writing
    std::mutex dbMutex;

    // What reads see, and what the file does not have yet (mutex).
    std::map<std::string, Value, std::less<>> values;
    Changes pending;
    bool pendingDeleteAll = false;
    int deleteAllCount = 0;  // a delete-all while a write was under way drops that write's retry
    int writing = 0;         // changes taken by a write that has not ended
    bool queued = false;     // a writer job is waiting
    DiskWriter* writer = nullptr;
    mutable std::mutex mutex;

    ~Impl() { Close(); }

    void Close() {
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

    // Reading loads the table into memory (a read-only file may not have the table yet;
    // reads then find nothing); writing needs the statements.
    bool PrepareAll(bool forWriting) {
        LoadValues();
        if (!forWriting) return true;
        return Prepare(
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

    // Every stored value into memory, under the changes that are still waiting.
    void LoadValues() {
        Stmt all;
        if (!Prepare("SELECT key, value FROM prefs", all)) return;
        std::map<std::string, Value, std::less<>> read;
        while (sqlite3_step(all.get()) == SQLITE_ROW) {
            auto key = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
            if (!key) continue;
            std::string name(key, static_cast<std::size_t>(sqlite3_column_bytes(all.get(), 0)));
            if (sqlite3_column_type(all.get(), 1) == SQLITE_INTEGER) {
                read.insert_or_assign(std::move(name), Value(sqlite3_column_int64(all.get(), 1)));
            } else if (sqlite3_column_type(all.get(), 1) == SQLITE_TEXT) {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 1));
                read.insert_or_assign(
                    std::move(name),
                    Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(all.get(), 1)))));
            }
        }
        std::lock_guard lock(mutex);
        if (writing || pendingDeleteAll || !pending.empty()) return;  // a reopen: memory is newer
        values = std::move(read);
    }

    const Value* Find(std::string_view key) const {
        auto found = values.find(key);
        return found == values.end() ? nullptr : &found->second;
    }

    bool Step(sqlite3_stmt* s) {
        if (!s) return false;
        ResetOnExit reset{s};
        return sqlite3_step(s) == SQLITE_DONE;
    }

    // Writes every waiting change in one transaction. On failure the changes keep waiting
    // (reads see them from memory all along) until a later write or Flush() succeeds.
    bool Flush(bool now = false) {
        std::lock_guard dbLock(dbMutex);
        Changes changes;
        bool deleteAll = false;
        int deleteAllSeen = 0;
        {
            std::lock_guard lock(mutex);
            queued = false;
            if (pending.empty() && !pendingDeleteAll) return true;
            changes.swap(pending);
            deleteAll = std::exchange(pendingDeleteAll, false);
            deleteAllSeen = deleteAllCount;
            ++writing;
        }
        const bool ok = Write(changes, deleteAll, now);
        std::lock_guard lock(mutex);
        --writing;
        if (!ok && deleteAllSeen == deleteAllCount) {
            // Put back what was not written, under anything changed since.
            for (auto& [key, value] : changes) pending.try_emplace(key, std::move(value));
            pendingDeleteAll = pendingDeleteAll || deleteAll;
        }
        return ok;
    }

    bool Write(const Changes& changes, bool deleteAll, bool now) {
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
        bool ok = !deleteAll || Step(removeAll.get());
        for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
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

    // Called with `mutex` held; the write happens after it is let go (Schedule).
    void Change(std::string_view key, std::optional<Value> value) {
        if (value) {
            values.insert_or_assign(std::string(key), *value);
        } else if (auto found = values.find(key); found != values.end()) {
            values.erase(found);
        }
        pending.insert_or_assign(std::string(key), std::move(value));
    }

    // Hands the waiting changes to the writer (one job at a time: later changes join it),
    // or writes them at once without one.
    void Schedule() {
        {
            std::lock_guard lock(mutex);
            if (writer) {
                if (queued) return;
                queued = true;
            }
        }
        if (writer) {
            writer->Post([this] { Flush(); });
        } else {
            Flush();
        }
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

PreferenceStore::~PreferenceStore() {
    // The writer's jobs work on the store: they finish first.
    if (m_impl && m_impl->writer) m_impl->writer->Flush();
}
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept {
    if (this != &other) {
        if (m_impl && m_impl->writer) m_impl->writer->Flush();
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(m_impl->mutex);
    const Impl::Value* value = m_impl->Find(key);
    auto* number = value ? std::get_if<sqlite3_int64>(value) : nullptr;
    return number && *number >= INT_MIN && *number <= INT_MAX ? static_cast<int>(*number) : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->Change(key, Impl::Value(sqlite3_int64{value}));
    }
    m_impl->Schedule();
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(m_impl->mutex);
    const Impl::Value* value = m_impl->Find(key);
    auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->Change(key, Impl::Value(std::string(value)));
    }
    m_impl->Schedule();
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->Find(key) != nullptr;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->Change(key, std::nullopt);
    }
    m_impl->Schedule();
}

void PreferenceStore::DeleteAll() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->values.clear();
        m_impl->pending.clear();
        m_impl->pendingDeleteAll = true;
        ++m_impl->deleteAllCount;
    }
    m_impl->Schedule();
}

bool PreferenceStore::Flush() {
    if (m_impl->writer) m_impl->writer->Flush();
    m_impl->Flush(true);
    return !HasUnwrittenChanges();
}

bool PreferenceStore::HasUnwrittenChanges() const {
    std::lock_guard lock(m_impl->mutex);
    return !m_impl->pending.empty() || m_impl->pendingDeleteAll || m_impl->writing > 0;
}

void PreferenceStore::UseWriter(DiskWriter* writer) {
    if (m_impl->writer) m_impl->writer->Flush();
    std::lock_guard lock(m_impl->mutex);
    m_impl->writer = writer;
}

const std::filesystem::path& PreferenceStore::Path() const {
    return m_impl->path;
}

bool PreferenceStore::IsInMemory() const {
    return m_impl->path.empty();
}

}  // namespace engine

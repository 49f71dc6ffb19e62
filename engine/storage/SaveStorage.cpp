// Named encrypted save files: entry maps sealed as JSON, replaced atomically on each save.
//
// Sections:
//   1. helpers: quoting, time stamps
//   2. construction, the file locks, the writer
//   3. saving later: waiting saves, writing them, flushing
//   4. keys: deriving them ahead, readiness
//   5. file names and their checks
//   6. reading files (retried), keeping the previous generation, writing files
//   7. moving a file aside
//   8. existence, saving entries
//   9. loading an entry (the previous generation when the newest lost it)
//   10. deleting files and keys
#include "engine/storage/SaveStorage.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/data/JsonLimits.h"
#include "engine/storage/DiskWriter.h"
#include "engine/storage/FileIo.h"

namespace engine {
namespace {

// Keeps string entries in encrypted files, each with one previous generation beside it. A save,
// direct or through the writer, ends in SaveEntries, which reads the current entries, merges the
// changes, keeps the good file as the previous generation and writes the new one. Load looks at
// saves still waiting, then the newest file, then the previous one. A mutex per file covers each
// read-modify-write, and a separate one guards the waiting saves. Public calls that change files
// flush the writer before taking the file lock, because queued writes need that same lock.
constexpr std::size_t kMaxNameLength = 128;
const std::string kSaveTag = "[SaveStorage] ";

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string(...).
std::string Quote(std::string_view file) {
    std::string quoted;
    quoted.reserve(file.size() + 2);
    quoted.append(1, '\'').append(file).append(1, '\'');
    return quoted;
}

// Gives 16 characters with no colon or slash, so the stamp can be part of a file name.
std::string SaveUtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

}  // namespace

// Unusable settings do not stop construction: the storage exists, but reads of existing files
// report NotRead and seals fail.
SaveStorage::SaveStorage(std::filesystem::path folder, SaveSettings settings) : m_folder(std::move(folder)) {
    if (!settings.Valid()) {
        Log::Error(kSaveTag + "the save settings are not usable (empty password or iterations out of range); " +
                   "saved files in '" + m_folder.string() + "' cannot be read or written");
    }
    // Must be read before the settings are moved into the cipher on the next line.
    m_usable = settings.Valid();
    m_cipher = std::make_unique<SaveCipher>(std::move(settings));
}

SaveStorage::~SaveStorage() {
    // The writer's jobs and the key thread work on this storage: both finish first.
    if (m_writer) m_writer->Flush();
    if (m_keyThread.joinable()) m_keyThread.join();
}

// Creates a file's mutex on first use. The mutexes live on the heap and are not removed here, so
// the reference stays good while the map grows. The registry lock is released on return, before
// the caller waits for the file's own lock.
std::mutex& SaveStorage::FileLock(std::string_view file) const {
    std::lock_guard lock(m_locksMutex);
    auto found = m_fileLocks.find(file);
    if (found == m_fileLocks.end())
        found = m_fileLocks.emplace(std::string(file), std::make_unique<std::mutex>()).first;
    return *found->second;
}

// Jobs already posted to the old writer refer to this storage, so they finish before the pointer
// changes. The writer is borrowed, not owned.
void SaveStorage::UseWriter(DiskWriter* writer) {
    if (m_writer) m_writer->Flush();
    m_writer = writer;
}

// Merges the entry into the file's waiting set and posts a job only if none is queued. Three saves
// to one file before the writer gets to it make one job and one file write, and a later value for
// the same key replaces the earlier one. Without a writer it saves at once, with a second try
// unless the name is invalid.
void SaveStorage::SaveLater(std::string_view file, std::string_view key, std::string_view value, Done done) {
    if (!m_writer || !CheckName(file, "save")) {
        // A refused name fails here, as a save would.
        const bool written =
            !m_writer && (Save(file, key, value) || (ValidFileName(file) && Save(file, key, value)));
        if (done) done(written);
        return;
    }
    bool post = false;
    {
        std::lock_guard lock(m_waitingMutex);
        Waiting& waiting = m_waiting[std::string(file)];
        waiting.entries.insert_or_assign(std::string(key), std::string(value));
        if (done) waiting.done.push_back(std::move(done));
        // The flag goes away with the waiting set when WriteWaiting takes it, so a save arriving
        // after that posts a new job.
        post = !waiting.queued;
        waiting.queued = true;
    }
    if (post) m_writer->Post([this, name = std::string(file)] { WriteWaiting(name); });
}

// Runs as a writer job. It takes the whole waiting set at once, so saves that arrive during the
// write gather in a new set. The callbacks run last, with no lock held, and all get the same
// result.
void SaveStorage::WriteWaiting(const std::string& file) {
    Entries entries;
    std::vector<Done> done;
    {
        // The entries move from waiting to writing under one lock; otherwise a load in between
        // would see the old value on the disk.
        std::lock_guard lock(m_waitingMutex);
        auto found = m_waiting.find(file);
        if (found == m_waiting.end()) return;
        entries = std::move(found->second.entries);
        done = std::move(found->second.done);
        m_waiting.erase(found);
        // Loads keep seeing the entries until they are on the disk.
        Entries& writing = m_writing[file];
        for (const auto& [key, value] : entries) writing.insert_or_assign(key, value);
    }
    // Each write replaces the file atomically, so a failed one leaves the last good file in
    // place and the second try simply writes again.
    bool written = SaveEntries(file, entries) || SaveEntries(file, entries);
    {
        std::lock_guard lock(m_waitingMutex);
        // Removed after a failed write too, so loads then return what the disk still holds.
        m_writing.erase(file);
    }
    for (Done& d : done)
        if (d) d(written);
}

void SaveStorage::Flush() {
    if (m_writer) m_writer->Flush();
}

// Counts the entries being written as well, so false means that nothing handed over is still on
// its way to the disk.
bool SaveStorage::HasWaitingSaves() const {
    std::lock_guard lock(m_waitingMutex);
    return !m_waiting.empty() || !m_writing.empty();
}

// Looks in the waiting set first, because it is newer than the set being written: with "1" being
// written and "2" waiting, the answer is "2".
std::optional<std::string> SaveStorage::WaitingEntry(std::string_view file, std::string_view key) const {
    std::lock_guard lock(m_waitingMutex);
    if (auto waiting = m_waiting.find(file); waiting != m_waiting.end()) {
        if (auto entry = waiting->second.entries.find(key); entry != waiting->second.entries.end())
            return entry->second;
    }
    if (auto writing = m_writing.find(file); writing != m_writing.end()) {
        if (auto entry = writing->second.find(key); entry != writing->second.end()) return entry->second;
    }
    return std::nullopt;
}

// Starts a thread that reads the start of the existing files and derives their keys, so that the
// first load need not wait for the full work factor. It runs at most once per storage, since the
// thread stays joinable until the destructor. `jobs` must outlive that thread.
void SaveStorage::DeriveKeysAhead(MainThreadQueue* jobs) {
    if (!m_usable || m_keyThread.joinable()) return;
    m_keysReady = false;
    // Counted before the thread starts, so the matching EndJob cannot come first.
    if (jobs) jobs->BeginJob();
    m_keyThread = std::thread([this, jobs] {
        // The storage's own files: "<file>" and "<file>.previous"; a few salts at most.
        constexpr std::size_t kHeader = SaveCipher::kHeaderSize + SaveCipher::kSaltSize;
        std::vector<std::string> headers;
        std::error_code ec;
        // A folder that does not exist sets `ec`, the loop is skipped and the key for a new salt
        // is derived below.
        for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // The suffix is taken from the first dot: "slot" and "slot.previous" are read,
            // "slot.damaged-1" is not. Temporary files start with a dot and fail the name check.
            const auto dot = name.find('.');
            if (!ValidFileName(name) || (dot != std::string::npos && name.substr(dot) != kPreviousSuffix))
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::string header(kHeader, '\0');
            // Files shorter than the 25 bytes of header and salt are passed over.
            if (!in.read(header.data(), static_cast<std::streamsize>(kHeader))) continue;
            // Files sealed with the same salt and count have identical headers and need one
            // derivation, so only distinct ones count towards the limit of four.
            if (std::find(headers.begin(), headers.end(), header) == headers.end()) headers.push_back(header);
            if (headers.size() >= 4) break;
        }
        bool any = false;
        // Prepare stands on the left so that it runs for every header; with `any` first, the loop
        // would stop deriving after one success.
        for (const std::string& header : headers) any = m_cipher->Prepare(header) || any;
        // With no header usable under the current settings, this chooses the write salt and
        // derives its key for the first seal.
        if (!any) m_cipher->Prepare();
        // Set even when no key could be derived: it tells that the attempt is over, not that it
        // worked.
        m_keysReady = true;
        if (jobs) jobs->EndJob();
    });
}

bool SaveStorage::KeysReady() const {
    return m_keysReady;
}

// Keeps every path inside the folder: no separators, no "..". A leading dot is refused because
// temporary files use it, so a save can never share a name with one.
bool SaveStorage::ValidFileName(std::string_view file) {
    if (file.empty() || file.size() > kMaxNameLength || file.front() == '.') return false;
    if (file.find("..") != std::string_view::npos) return false;
    for (char c : file) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool SaveStorage::CheckName(std::string_view file, const char* operation) const {
    if (ValidFileName(file)) return true;
    Log::Error(kSaveTag + operation + ": refused file name " + Quote(file) +
               " (letters, digits, '_', '-', '.' only, not starting with '.')");
    return false;
}

int SaveStorage::DerivationCount() const {
    return m_cipher->DerivationCount();
}

// Reads one generation with no retry and no lock of its own. A read without error text leaves the
// status as it started, an I/O error or unusable settings give NotRead, and content that cannot be
// used gives Unreadable. Callers rely on the difference: NotRead must never lead to overwriting
// the file.
SaveStorage::Read SaveStorage::ReadFile(std::string_view file) const {
    Read read;
    std::string error;
    auto bytes = fileio::ReadAll(m_folder / std::string(file), error);
    if (!bytes) {
        if (!error.empty()) {
            read.status = LoadResult::Status::NotRead;
            read.message = "save file " + Quote(file) + " could not be read: " + error;
        }
        return read;
    }
    // Checked after reading the bytes, so a file that is not there is not blamed on the settings.
    if (!m_usable) {
        read.status = LoadResult::Status::NotRead;
        read.message = "save file " + Quote(file) + " could not be read: the save settings are not usable";
        return read;
    }
    // Set ahead of the checks so that each early return below reports damage; only a fully parsed
    // table changes it to Ok.
    read.status = LoadResult::Status::Unreadable;
    auto plain = m_cipher->Open(*bytes, error);
    if (!plain) {
        read.message = "save file " + Quote(file) + " is unreadable: " + error;
        return read;
    }
    // The limits are checked before the parser sees the text. Text over them is replaced by a null
    // value, which fails the object test and reports the limit as the reason.
    const std::string tooLarge = CheckJsonLimits(*plain, "its content");
    auto json = tooLarge.empty() ? nlohmann::json::parse(*plain, nullptr, false) : nlohmann::json();
    if (!json.is_object()) {
        read.message = "save file " + Quote(file) + " is unreadable: " +
                       (tooLarge.empty() ? "its content is not an entry table" : tooLarge);
        return read;
    }
    for (auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            read.message = "save file " + Quote(file) + " is unreadable: entry '" + key + "' is not a string";
            return read;
        }
        read.entries.emplace(key, value.get<std::string>());
    }
    read.status = LoadResult::Status::Ok;
    // The sealed bytes are kept for KeepAsPrevious, which may have to write them out as a copy.
    read.bytes = std::move(*bytes);
    return read;
}

SaveStorage::Read SaveStorage::ReadFileRetried(std::string_view file) const {
    // A read that fails (file handles used up, an I/O error) may well work a moment later;
    // damage never goes away, so it is not retried.
    Read read = ReadFile(file);
    // Up to four reads with 200 ms of waiting in total, during which the caller's file lock stays
    // held. Unusable settings also give NotRead, but waiting cannot cure them.
    for (int wait : {10, 40, 150}) {
        if (read.status != LoadResult::Status::NotRead || !m_usable) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        read = ReadFile(file);
    }
    return read;
}

// Call with the file lock held and before WriteFile. While both names share one file, replacing
// the newest gives its name new content and leaves the old content under the previous name.
bool SaveStorage::KeepAsPrevious(std::string_view file, const std::string& bytes) {
    const std::string name(file);
    const auto path = m_folder / name;
    const auto previous = m_folder / (name + std::string(kPreviousSuffix));
    const auto temp = m_folder / ("." + name + std::string(kPreviousSuffix) + ".tmp");
    // A second name for the good file costs nothing; where links are not possible, a copy.
    std::error_code ec;
    // A leftover from an interrupted run would make the link fail, because a hard link cannot
    // replace an existing name.
    std::filesystem::remove(temp, ec);
    std::filesystem::create_hard_link(path, temp, ec);
    if (!ec) {
        // The link is made under a temporary name and renamed over the old previous generation, so
        // there is no moment without one.
        std::filesystem::rename(temp, previous, ec);
        if (!ec) return true;
        std::filesystem::remove(temp, ec);
    }
    std::string error;
    if (fileio::ReplaceAtomically(previous, temp, bytes, error)) return true;
    Log::Error(kSaveTag + "cannot save " + Quote(file) + ": cannot keep its previous generation: " + error);
    return false;
}

// Encodes and seals in memory before touching the folder, so those failures leave the disk as it
// was. The temporary name is the same for each write of a file, so the caller must hold its lock.
bool SaveStorage::WriteFile(std::string_view file, const Entries& entries) {
    std::string plain;
    try {
        // dump throws on text that is not valid UTF-8, which would otherwise escape into the
        // writer's job.
        plain = nlohmann::json(entries).dump();
    } catch (const nlohmann::json::exception&) {
        Log::Error(kSaveTag + "cannot save " + Quote(file) + ": an entry is not valid UTF-8 text");
        return false;
    }
    std::string error;
    auto sealed = m_cipher->Seal(plain, error);
    if (!sealed) {
        Log::Error(kSaveTag + "cannot save " + Quote(file) + ": " + error);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (ec) {
        Log::Error(kSaveTag + "cannot save " + Quote(file) + ": cannot create folder '" + m_folder.string() +
                   "': " + ec.message());
        return false;
    }
    auto path = m_folder / std::string(file);
    auto temp = m_folder / std::string(".").append(file).append(".tmp");
    if (!fileio::ReplaceAtomically(path, temp, *sealed, error)) {
        Log::Error(kSaveTag + "cannot save " + Quote(file) + ": " + error);
        return false;
    }
    return true;
}

// Takes no lock itself; MoveAside and SaveEntries call it with the file's lock held, and the mutex
// is not recursive.
std::optional<std::filesystem::path> SaveStorage::MoveAsideUnlocked(std::string_view file,
                                                                    std::string_view suffix) {
    auto path = m_folder / std::string(file);
    const std::string base = std::string(file).append(1, '.').append(suffix);
    auto aside = m_folder / base;
    // For "slot" and suffix "old" it tries "slot.old", then "slot.old-1", "slot.old-2" and so on
    // up to "-99".
    for (int n = 1; std::filesystem::exists(aside) && n < 100; ++n)
        aside = m_folder / (base + "-" + std::to_string(n));
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::Error(kSaveTag + "cannot move " + Quote(file) + " aside: " + ec.message());
        return std::nullopt;
    }
    Log::Warning(kSaveTag + Quote(file) + " was moved aside to '" + aside.string() + "'");
    return aside;
}

bool SaveStorage::MoveAsideLocked(std::string_view file, std::string_view suffix) {
    return MoveAsideUnlocked(file, suffix).has_value();
}

std::optional<std::filesystem::path> SaveStorage::MoveAside(std::string_view file, std::string_view suffix) {
    if (!CheckName(file, "move aside")) return std::nullopt;
    Flush();
    std::lock_guard lock(FileLock(file));
    return MoveAsideUnlocked(file, suffix);
}

// A save not yet written counts, and so does a lone previous generation, because Load can still
// recover entries from it.
bool SaveStorage::Exists(std::string_view file) const {
    if (!CheckName(file, "exists")) return false;
    {
        std::lock_guard lock(m_waitingMutex);
        if (m_waiting.count(file) || m_writing.count(file)) return true;
    }
    std::error_code ec;
    const std::string name(file);
    return std::filesystem::is_regular_file(m_folder / name, ec) ||
           std::filesystem::is_regular_file(m_folder / (name + std::string(kPreviousSuffix)), ec);
}

// A waiting save answers at once without touching the disk; otherwise the newest generation alone
// decides.
bool SaveStorage::KeyExists(std::string_view file, std::string_view key) const {
    if (!CheckName(file, "key exists")) return false;
    if (WaitingEntry(file, key)) return true;
    std::lock_guard lock(FileLock(file));
    Read read = ReadFileRetried(file);
    return read.status == LoadResult::Status::Ok && read.entries.find(key) != read.entries.end();
}

bool SaveStorage::Save(std::string_view file, std::string_view key, std::string_view value) {
    if (!CheckName(file, "save")) return false;
    Flush();  // saves handed over earlier go first
    return SaveEntries(file, Entries{{std::string(key), std::string(value)}});
}

// Merges `changes` into what the file holds: {a:1, b:2} with {b:3} becomes {a:1, b:3}. The lock
// spans the read and the write, so two saves to one file cannot lose each other's entries.
bool SaveStorage::SaveEntries(std::string_view file, const Entries& changes) {
    std::lock_guard lock(FileLock(file));
    Read newest = ReadFileRetried(file);
    // The file may be perfectly good but unreachable just now; writing only the changes would drop
    // its other entries.
    if (newest.status == LoadResult::Status::NotRead) {
        Log::Error(kSaveTag + "cannot save: " + newest.message + "; it is left as it is");
        return false;
    }
    Entries entries;
    if (newest.status == LoadResult::Status::Ok) {
        entries = std::move(newest.entries);
    } else {
        // No usable newest copy: the other entries come from the previous generation.
        Read previous = ReadFileRetried(std::string(file).append(kPreviousSuffix));
        // Settled before the damaged file is moved, so giving up here leaves both generations
        // where they were. An unreadable or missing previous generation does not stop the save,
        // which then starts from an empty table.
        if (previous.status == LoadResult::Status::NotRead) {
            Log::Error(kSaveTag + "cannot save: " + previous.message + "; it is left as it is");
            return false;
        }
        if (previous.status == LoadResult::Status::Ok) entries = std::move(previous.entries);
        if (newest.status == LoadResult::Status::Unreadable) {
            Log::Warning(kSaveTag + newest.message);
            if (!MoveAsideLocked(file, "damaged-" + SaveUtcStamp())) return false;
        }
    }
    for (const auto& [key, value] : changes) entries.insert_or_assign(key, value);
    // Only a newest file that was read successfully becomes the previous generation, so a damaged
    // one never pushes out the last good copy.
    if (newest.status == LoadResult::Status::Ok && !KeepAsPrevious(file, newest.bytes)) return false;
    return WriteFile(file, entries);
}

namespace {

// The entry of one generation as a load result.
LoadResult EntryOf(LoadResult::Status status, std::string message,
                   const std::map<std::string, std::string, std::less<>>& entries, std::string_view file,
                   std::string_view key, const SaveStorage::EntryCheck& check) {
    // A status other than Ok passes straight through with its message; the entry is only looked up
    // in a generation that was read.
    LoadResult result;
    result.status = status;
    result.message = std::move(message);
    if (status != LoadResult::Status::Ok) return result;
    auto found = entries.find(key);
    if (found == entries.end()) {
        // Passing a check says the entry is expected, so its absence counts as damage and sends
        // Load on to the previous generation. Without a check it is simply Missing.
        result.status = check ? LoadResult::Status::Unreadable : LoadResult::Status::Missing;
        if (check) result.message = "save file " + Quote(file) + " holds no entry '" + std::string(key) + "'";
        return result;
    }
    if (check) {
        std::string why = check(found->second);
        if (!why.empty()) {
            result.status = LoadResult::Status::Unreadable;
            result.message = "save file " + Quote(file) + ", entry '" + std::string(key) + "': " + why;
            return result;
        }
    }
    result.value = found->second;
    return result;
}

}  // namespace

// Falls back to the previous generation when the newest is missing, is unreadable or fails
// `check`, and marks such a result as recovered. It does not fall back on NotRead, since older
// data would then pass for current while the newest may be intact.
LoadResult SaveStorage::Load(std::string_view file, std::string_view key, const EntryCheck& check) const {
    LoadResult result;
    if (!CheckName(file, "load")) {
        result.status = LoadResult::Status::Unreadable;
        result.message = "refused file name " + Quote(file);
        return result;
    }
    // A save not on the disk yet is what the file will hold.
    if (auto waiting = WaitingEntry(file, key)) {
        // A waiting value that fails the check is passed over, and the files are consulted
        // instead.
        std::string why = check ? check(*waiting) : std::string();
        if (why.empty()) {
            result.status = LoadResult::Status::Ok;
            result.value = std::move(*waiting);
            return result;
        }
    }
    std::lock_guard lock(FileLock(file));
    Read newest = ReadFileRetried(file);
    // Remembered separately because after EntryOf a missing file and a missing entry both read as
    // Missing, yet only the missing file leads to the previous generation.
    const bool noNewest = newest.status == LoadResult::Status::Missing;
    result = EntryOf(newest.status, std::move(newest.message), newest.entries, file, key, check);
    if (result.Ok()) return result;
    if (result.NotRead()) {
        Log::Warning(kSaveTag + result.message);
        return result;
    }
    // A readable file without the entry is simply missing it; otherwise the previous
    // generation may still hold what the newest lost.
    if (result.Missing() && !noNewest) return result;
    // Reached when the newest file is missing or its entry is unusable. The lock already held is
    // the main file's, which saves also hold while replacing the previous generation.
    const std::string previousName = std::string(file).append(kPreviousSuffix);
    Read previous = ReadFileRetried(previousName);
    if (previous.status == LoadResult::Status::Missing) {
        if (result.Unreadable()) Log::Warning(kSaveTag + result.message);
        return result;
    }
    LoadResult older =
        EntryOf(previous.status, std::move(previous.message), previous.entries, previousName, key, check);
    if (older.Ok()) {
        older.recovered = true;
        // The message tells why the newest was not used, so the caller can report it although the
        // load succeeded.
        older.message = noNewest ? "save file " + Quote(file) + " is missing" : result.message;
        Log::Warning(kSaveTag + older.message + "; its previous generation was loaded");
        return older;
    }
    Log::Warning(kSaveTag + (result.Unreadable() ? result.message + "; " : std::string()) + older.message);
    // Nothing is known of a previous generation that could not be read: say so, so that
    // nobody starts afresh over it.
    return older.NotRead() || noNewest ? older : result;
}

// Both generations must go: with only the newest removed, Load would bring the entries back from
// the previous one. A file that is already absent is no error.
bool SaveStorage::DeleteFile(std::string_view file) {
    if (!CheckName(file, "delete")) return false;
    Flush();
    std::lock_guard lock(FileLock(file));
    for (const std::string& name : {std::string(file), std::string(file).append(kPreviousSuffix)}) {
        std::error_code ec;
        std::filesystem::remove(m_folder / name, ec);
        if (ec) {
            Log::Error(kSaveTag + "cannot delete " + Quote(name) + ": " + ec.message());
            return false;
        }
    }
    return true;
}

// Succeeds without writing when the file or the entry is not there. Otherwise it follows the order
// of a save: the old file becomes the previous generation, then the reduced table is written.
bool SaveStorage::DeleteKey(std::string_view file, std::string_view key) {
    if (!CheckName(file, "delete key")) return false;
    Flush();
    std::lock_guard lock(FileLock(file));
    Read read = ReadFileRetried(file);
    if (read.status == LoadResult::Status::Missing) return true;
    // An unreadable file is left in place here, whereas a save would move it aside, because there
    // is no new content to put there.
    if (read.status != LoadResult::Status::Ok) {
        Log::Error(kSaveTag + "cannot delete an entry: " + read.message);
        return false;
    }
    auto found = read.entries.find(key);
    if (found == read.entries.end()) return true;
    read.entries.erase(found);
    if (!KeepAsPrevious(file, read.bytes)) return false;
    return WriteFile(file, read.entries);
}

}  // namespace engine

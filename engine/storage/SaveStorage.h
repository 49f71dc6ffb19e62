// The encrypted save storage: named files in one folder ("user_data", "RemoteConfigData",
// "debug_data"), each holding string entries under keys. Every file is sealed with
// AES-256-GCM (see SaveCipher) and replaced atomically on each save, so a file always reads
// as one complete earlier state, or as unreadable when it was damaged, tampered with or
// sealed with another password; it is never half-read.
//
// Two generations of every file are kept: before a save replaces a file that reads well,
// that file becomes "<file>.previous". A load whose newest copy is damaged falls back to the
// previous one, so one flipped bit costs at most the last save's change. A file that cannot
// be read at all (no file handle, an I/O error) is not damaged: it is retried, reported as
// not read, and never set aside or written over.
//
// With a writer thread (UseWriter), SaveLater() hands a save to it: the caller never waits
// on the disk, a load sees the entry at once, and a newer save of a file still waiting
// joins the one already waiting. Flush() waits until every save handed over is written.
// DeriveKeysAhead() derives the keys of the files in the folder on a worker thread, so the
// first load or save finds its key ready (or waits only for the rest of it).
#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/storage/SaveCipher.h"
#include "engine/storage/SaveSettings.h"

namespace engine {

class DiskWriter;
class MainThreadQueue;

struct LoadResult {
    // Unreadable: the file is damaged (it does not open with the password, is not an entry
    // table, or its entry was refused by the caller's check). NotRead: the file could not be
    // read at all, so nothing is known about its content.
    enum class Status { Ok, Missing, Unreadable, NotRead };
    Status status = Status::Missing;
    std::string value;    // the entry, when Ok
    std::string message;  // why, when Unreadable or NotRead; when recovered, what was wrong with the newest
    bool recovered = false;  // Ok, from the previous generation: the newest copy was damaged

    bool Ok() const { return status == Status::Ok; }
    bool Missing() const { return status == Status::Missing; }
    bool Unreadable() const { return status == Status::Unreadable; }
    bool NotRead() const { return status == Status::NotRead; }
};

class SaveStorage {
  public:
    // Entry key of files that hold a single string.
    static constexpr std::string_view kDefaultKey = "value";
    // Appended to a file's name for its previous generation.
    static constexpr std::string_view kPreviousSuffix = ".previous";
    // Gives why an entry's text is no use (it then counts as damage), or "" to accept it.
    using EntryCheck = std::function<std::string(std::string_view value)>;

    // The folder is created on the first save. Settings that are not Valid() are logged and
    // every save then fails and every existing file reads as not read (never as damaged).
    SaveStorage(std::filesystem::path folder, SaveSettings settings);
    ~SaveStorage();
    SaveStorage(const SaveStorage&) = delete;
    SaveStorage& operator=(const SaveStorage&) = delete;

    // File names are letters, digits, '_', '-' and '.', not starting with '.', at most 128
    // characters; anything else is refused with a logged error.
    static bool ValidFileName(std::string_view file);

    bool Exists(std::string_view file) const;
    // False when the file is missing or unreadable.
    bool KeyExists(std::string_view file, std::string_view key) const;
    // Sets one entry and keeps the file's other entries; the file as it was becomes the
    // previous generation. On failure: false, a logged error, and the old files as they were.
    // A damaged newest copy is moved aside ("<file>.damaged-<UTC time>", with a warning) and
    // replaced by the previous generation's entries with this entry set. A file that cannot
    // be read is left alone and the save fails.
    bool Save(std::string_view file, std::string_view key, std::string_view value);
    // The entry of the newest generation, or of the previous one when the newest is damaged
    // or missing (or its entry is refused by `check`; with a check, a missing entry is
    // refused too). A read that fails is tried again a few times before it gives NotRead.
    LoadResult Load(std::string_view file, std::string_view key, const EntryCheck& check = {}) const;
    // True when the file (both generations) is gone afterwards (also when there was none).
    bool DeleteFile(std::string_view file);
    // Renames the file to "<file>.<suffix>" (with "-1", "-2", ... added when that name is
    // taken) and logs where it went. Returns the new path, or nothing (logged) when there
    // was no such file or it could not be moved.
    std::optional<std::filesystem::path> MoveAside(std::string_view file, std::string_view suffix);
    // Removes one entry. True when the entry is gone afterwards; false, with the file
    // untouched, when the file is unreadable or cannot be written.
    bool DeleteKey(std::string_view file, std::string_view key);

    const std::filesystem::path& Folder() const { return m_folder; }
    // Keys derived by this storage so far (each costs the full work factor).
    int DerivationCount() const;

    // Saves from now on go through `writer` (which must outlive this storage or be
    // replaced first); nullptr writes them at once again.
    void UseWriter(DiskWriter* writer);
    // Called with whether the save reached the disk: on the writer thread, or at once.
    using Done = std::function<void(bool written)>;
    // Hands the save to the writer (or saves at once without one). A failed write is tried
    // once more before `done` hears of it.
    void SaveLater(std::string_view file, std::string_view key, std::string_view value, Done done = {});
    // Waits until every save handed over is on the disk (or has failed).
    void Flush();
    // Saves handed over and not written yet.
    bool HasWaitingSaves() const;

    // Starts deriving, on a worker thread, the key of every file in the folder (or the key
    // of the first seal when there is none). With `jobs`, the work counts as a job in flight.
    void DeriveKeysAhead(MainThreadQueue* jobs = nullptr);
    // The keys started by DeriveKeysAhead are ready (true when it was never called).
    bool KeysReady() const;

  private:
    using Entries = std::map<std::string, std::string, std::less<>>;
    struct Read {
        LoadResult::Status status = LoadResult::Status::Missing;
        Entries entries;
        std::string message;
        std::string bytes;  // the sealed file as read, when Ok
    };

    // The entries of a file not on the disk yet: waiting, or being written.
    struct Waiting {
        Entries entries;
        std::vector<Done> done;
        bool queued = false;  // a writer job for them is waiting
    };

    bool SaveEntries(std::string_view file, const Entries& changes);
    void WriteWaiting(const std::string& file);
    std::optional<std::string> WaitingEntry(std::string_view file, std::string_view key) const;
    std::mutex& FileLock(std::string_view file) const;
    Read ReadFileRetried(std::string_view file) const;
    Read ReadFile(std::string_view file) const;
    bool KeepAsPrevious(std::string_view file, const std::string& bytes);
    bool WriteFile(std::string_view file, const Entries& entries);
    bool MoveAsideLocked(std::string_view file, std::string_view suffix);
    std::optional<std::filesystem::path> MoveAsideUnlocked(std::string_view file, std::string_view suffix);
    bool CheckName(std::string_view file, const char* operation) const;

    std::filesystem::path m_folder;
    // One lock a file: a load of one file never waits for the write of another.
    mutable std::mutex m_locksMutex;
    mutable std::map<std::string, std::unique_ptr<std::mutex>, std::less<>> m_fileLocks;
    std::unique_ptr<SaveCipher> m_cipher;  // thread-safe; its key cache sits behind const loads
    bool m_usable = false;                 // without settings no file can be judged damaged

    mutable std::mutex m_waitingMutex;
    std::map<std::string, Waiting, std::less<>> m_waiting;  // handed over, not taken by the writer
    std::map<std::string, Entries, std::less<>> m_writing;  // taken by the writer, not written yet
    DiskWriter* m_writer = nullptr;

    std::thread m_keyThread;
    std::atomic<bool> m_keysReady{true};
};

}  // namespace engine

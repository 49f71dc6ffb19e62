// The encrypted save storage: named files in one folder ("user_data", "RemoteConfigData",
// "debug_data"), each holding string entries under keys. Every file is sealed with
// AES-256-GCM (see SaveCipher) and replaced atomically on each save, so a file always reads
// as one complete earlier state, or as unreadable when it was damaged, tampered with or
// sealed with another password; it is never half-read.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/SaveCipher.h"
#include "engine/storage/SaveSettings.h"

namespace engine {

struct LoadResult {
    enum class Status { Ok, Missing, Unreadable };
    Status status = Status::Missing;
    std::string value;    // the entry, when Ok
    std::string message;  // why, when Unreadable

    bool Ok() const { return status == Status::Ok; }
    bool Missing() const { return status == Status::Missing; }
    bool Unreadable() const { return status == Status::Unreadable; }
};

class SaveStorage {
  public:
    // Entry key of files that hold a single string.
    static constexpr std::string_view kDefaultKey = "value";

    // The folder is created on the first save. Settings that are not Valid() are logged and
    // every save then fails and every existing file reads as unreadable.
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
    // Sets one entry and keeps the file's other entries. On failure: false, a logged error,
    // and the old file as it was. A file that exists but is unreadable is moved aside
    // ("<file>.damaged-<UTC time>", with a warning) and replaced by a file holding this entry.
    bool Save(std::string_view file, std::string_view key, std::string_view value);
    LoadResult Load(std::string_view file, std::string_view key) const;
    // True when the file is gone afterwards (also when there was none).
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

  private:
    using Entries = std::map<std::string, std::string, std::less<>>;
    struct Read {
        LoadResult::Status status = LoadResult::Status::Missing;
        Entries entries;
        std::string message;
    };

    Read ReadFile(std::string_view file) const;
    bool WriteFile(std::string_view file, const Entries& entries);
    bool MoveAsideLocked(std::string_view file, std::string_view suffix);
    std::optional<std::filesystem::path> MoveAsideUnlocked(std::string_view file, std::string_view suffix);
    bool CheckName(std::string_view file, const char* operation) const;

    std::filesystem::path m_folder;
    mutable std::mutex m_mutex;
    std::unique_ptr<SaveCipher> m_cipher;  // mutable state (key cache) behind const loads
};

}  // namespace engine

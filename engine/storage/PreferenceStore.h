// The preference store: small integers and strings under string keys, kept in one SQLite
// file in the player's data folder and read into memory when it opens, so every read is
// answered from memory (a read after a set sees the new value at once). Without a writer
// thread every set is on the disk when it returns, as long as the disk takes it; with one
// (UseWriter) sets are written on it, the ones made meanwhile together, and Flush() waits
// for them. Only a damaged file is moved aside (and a fresh one started). When a
// write fails (a full disk, a read-only folder, a locked file) the change is kept in
// memory, read back from there, and written with the next set or Flush(). A file that
// cannot even be read is left alone and the run keeps its preferences in memory.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class DiskWriter;

class PreferenceStore {
  public:
    static constexpr std::string_view kDefaultFileName = "prefs.sqlite";

    // Opens (or creates) the store at `file`; its folder is created when missing.
    explicit PreferenceStore(std::filesystem::path file);
    // The store "prefs.sqlite" inside the player's data folder.
    static PreferenceStore InFolder(const std::filesystem::path& dataFolder);
    // A store that lives only in memory (tests, or a player data folder that cannot be used).
    static PreferenceStore InMemory();

    ~PreferenceStore();
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The stored int, or defaultValue when the key is missing or holds a string.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    // The stored string, or defaultValue when the key is missing or holds an int.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);
    // An int and a string share one key space: the last set decides what a key holds.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the changes that are still waiting for the disk (after what the writer has in
    // hand). True when none are left.
    bool Flush();
    bool HasUnwrittenChanges() const;
    // Writes go through `writer` from now on (it must outlive the store or be replaced
    // first); nullptr writes them at once again.
    void UseWriter(DiskWriter* writer);

    // The file in use; empty for a store in memory.
    const std::filesystem::path& Path() const;
    bool IsInMemory() const;

  private:
    struct Impl;
    PreferenceStore();
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine

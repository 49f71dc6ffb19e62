// Where the service keeps accounts, their device tokens (hashed), the versions of each
// account's record and the pending link codes (hashed). One interface, two backends: SQLite
// (one file, for a single machine) and PostgreSQL (shared by any number of service instances).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brivane::Cloud {

// How many versions of each record are kept, the newest included.
inline constexpr int64_t KEPT_VERSIONS = 10;

struct StoredRecord {
    int64_t version = 0;
    int64_t savedAtMs = 0;
    std::string data;
};

enum class WriteResult { Written, Conflict, NoAccount };

struct WriteOutcome {
    WriteResult result = WriteResult::NoAccount;
    // The new version when written, otherwise the account's current one.
    int64_t version = 0;
};

struct LinkCodeEntry {
    std::string codeHash;
    std::string account;
    int64_t expiresAtMs = 0;
};

// Every method is safe to call from several threads. Storage failures throw
// std::runtime_error; the server answers them with a storage error.
class CloudStore {
  public:
    virtual ~CloudStore() = default;

    virtual void CreateAccount(const std::string& account, const std::string& tokenHash, int64_t nowMs) = 0;
    virtual void AddToken(const std::string& account, const std::string& tokenHash, int64_t nowMs) = 0;
    virtual void RemoveToken(const std::string& account, const std::string& tokenHash) = 0;
    virtual bool HasToken(const std::string& account, const std::string& tokenHash) = 0;

    // The newest version; version 0 and no data when nothing was saved yet.
    virtual StoredRecord Latest(const std::string& account) = 0;
    // Saves a new version when `baseVersion` is still the current one, and drops versions
    // older than the last KEPT_VERSIONS.
    virtual WriteOutcome Write(const std::string& account, int64_t baseVersion, const std::string& data,
                               int64_t nowMs) = 0;
    // The kept versions, newest first.
    virtual std::vector<StoredRecord> History(const std::string& account) = 0;

    // Stores a code (by its hash) in place of the account's earlier one, and forgets codes
    // that have run out.
    virtual void PutLinkCode(const LinkCodeEntry& entry, int64_t nowMs) = 0;
    // Removes and returns the code with this hash, if there is one: a code is taken once.
    virtual std::optional<LinkCodeEntry> TakeLinkCode(const std::string& codeHash) = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else (optionally
// "sqlite:" followed by a path) is a SQLite file. Creates or migrates the schema. Throws
// std::runtime_error with the reason when the database cannot be opened.
std::unique_ptr<CloudStore> OpenStore(const std::string& database);

std::unique_ptr<CloudStore> OpenSqliteStore(const std::string& path);
std::unique_ptr<CloudStore> OpenPostgresStore(const std::string& connection);

// Support's restore: writes the kept version `version` again as the newest one.
// Returns the new version, or nothing when that version is not kept.
std::optional<int64_t> RestoreVersion(CloudStore& store, const std::string& account, int64_t version,
                                      int64_t nowMs);

}  // namespace Brivane::Cloud

// Choosing a backend by the database text, and the operations built on the interface.
#include "CloudStore.h"

#include <algorithm>

namespace Brivane::Cloud {

// Picks a backend by the prefix of the database text, and builds a restore from the interface's
// History and Write alone, so it works the same on either backend.
std::unique_ptr<CloudStore> OpenStore(const std::string& database) {
    if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0) {
        return OpenPostgresStore(database);
    }
    if (database.rfind("sqlite:", 0) == 0) {
        return OpenSqliteStore(database.substr(7));
    }
    return OpenSqliteStore(database);
}

std::optional<int64_t> RestoreVersion(CloudStore& store, const std::string& account, int64_t version,
                                      int64_t nowMs) {
    // Five lost races in a row also end in nothing, even if the version is still kept.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto kept = store.History(account);
        if (kept.empty()) {
            return std::nullopt;
        }
        for (const auto& record : kept) {
            if (record.version != version) {
                continue;
            }
            // The newest kept version is the base, so a save made since History was read gives a
            // conflict instead of being overwritten. With 3 to 12 kept, restoring 5 writes its
            // data as 13.
            const auto outcome = store.Write(account, kept.front().version, record.data, nowMs);
            if (outcome.result == WriteResult::Written) {
                return outcome.version;
            }
            break;  // a device wrote in between: look again
        }
        if (std::none_of(kept.begin(), kept.end(), [&](const auto& r) { return r.version == version; })) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace Brivane::Cloud

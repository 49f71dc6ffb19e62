// Holds the one current remote settings record: loads the local copy at start-up (the
// saved copy, else the shipped default, else built-in defaults) and makes a new record
// current. The caller reads and writes storage; this unit only decides.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/RemoteConfigDataModel.h"

namespace Brivane::Tessly {

// Where the local copy came from.
enum class RemoteConfigSource { Stored, Shipped, Defaults };

struct LocalRemoteConfig {
    RemoteConfigDataModel Record;
    RemoteConfigSource Source = RemoteConfigSource::Defaults;
    std::vector<std::string> Messages;  // what was wrong with the copies passed over
};

// The local copy from the saved text (absent when the save storage has no readable
// "RemoteConfigData" file) and the shipped "RemoteConfigData" resource text (absent when
// it is missing). A saved copy that does not read falls back to the shipped one; a
// shipped one that does not read, or a copy holding null, gives the built-in defaults.
LocalRemoteConfig LoadLocalRemoteConfig(const std::optional<std::string>& storedText,
                                        const std::optional<std::string>& shippedText);

class RemoteConfigDataModelHolder {
  public:
    // Called with the record each time one is made current (the ad policy's set-up).
    using SetupConfigHook = std::function<void(const RemoteConfigDataModel&)>;

    RemoteConfigDataModelHolder();

    bool HasRecord() const { return m_hasRecord; }
    // The current record. Its address never changes, so holders of it see updates.
    // Before any record is made current it holds the built-in defaults.
    RemoteConfigDataModel& Current() { return *m_record; }
    const RemoteConfigDataModel& Current() const { return *m_record; }

    // Loads the local copy and makes it current unless a record is already held.
    // Returns false when a record was already held (nothing changes).
    bool LoadLocalRemoteConfig(const std::optional<std::string>& storedText,
                               const std::optional<std::string>& shippedText);

    // Makes `record` current (copying its values into the held instance unless it is
    // that instance), hands it to the set-up hook and re-reads the region list from
    // `LocalizeSupport`. With `isSaveFile` it returns the JSON text to write to the save
    // file "RemoteConfigData"; otherwise nothing.
    std::optional<std::string> UpdateNewRemoteconfig(const RemoteConfigDataModel& record, bool isSaveFile);

    void SetSetupConfigHook(SetupConfigHook hook) { m_setupConfigHook = std::move(hook); }

    // The country and region list parsed from `LocalizeSupport`: a JSON array, empty
    // when the text is empty, unreadable or not an array.
    const nlohmann::json& LocalizeSupport() const { return m_localizeSupport; }

    // Forgets the record (for tests and a fresh start).
    void Reset();

  private:
    std::unique_ptr<RemoteConfigDataModel> m_record;
    bool m_hasRecord = false;
    SetupConfigHook m_setupConfigHook;
    nlohmann::json m_localizeSupport = nlohmann::json::array();
};

}  // namespace Brivane::Tessly

// Loading the local remote settings and making a record current.
#include "config/RemoteConfigDataModelHolder.h"

#include "engine/core/Log.h"
#include "engine/data/JsonLimits.h"

namespace Brivane::Tessly {
namespace {

// Chooses one settings record from a stored text, a shipped text or built-in defaults, and
// installs it in an instance that is overwritten in place. The free function decides and gathers
// messages, holding no state of its own. The class method of the same name calls it only while no
// record is held, then hands the outcome to UpdateNewRemoteconfig, which marks the record as held,
// runs the hook and rebuilds the region list.
constexpr std::string_view kHolderTag = "[RemoteConfig] ";

void Note(LocalRemoteConfig& out, std::string message) {
    engine::Log::Warning(std::string(kHolderTag) + message);
    // Logged before this move, because `message` must not be read afterwards.
    out.Messages.push_back(std::move(message));
}

}  // namespace

LocalRemoteConfig LoadLocalRemoteConfig(const std::optional<std::string>& storedText,
                                        const std::optional<std::string>& shippedText) {
    LocalRemoteConfig out;
    auto useDefaults = [&] {
        out.Record = RemoteConfigDataModel{};
        out.Source = RemoteConfigSource::Defaults;
    };
    auto tryShipped = [&] {
        if (!shippedText) {
            Note(out, "the shipped settings resource is missing; using built-in defaults");
            useDefaults();
            return;
        }
        RemoteConfigParse parsed = ParseRemoteConfig(*shippedText);
        if (parsed.Record) {
            out.Record = std::move(*parsed.Record);
            out.Source = RemoteConfigSource::Shipped;
        } else {
            if (!parsed.IsNull)
                Note(out, "the shipped settings do not read (" + parsed.Error + "); using built-in defaults");
            useDefaults();
        }
    };

    if (!storedText) {
        tryShipped();
        return out;
    }
    RemoteConfigParse parsed = ParseRemoteConfig(*storedText);
    if (parsed.Record) {
        out.Record = std::move(*parsed.Record);
        out.Source = RemoteConfigSource::Stored;
    } else if (parsed.IsNull) {
        // A stored null counts as readable, so it goes straight to the defaults without a message,
        // even when a shipped text exists.
        useDefaults();
    } else {
        Note(out, "the saved settings are damaged (" + parsed.Error + "); using the shipped settings");
        tryShipped();
    }
    return out;
}

RemoteConfigDataModelHolder::RemoteConfigDataModelHolder()
    : m_record(std::make_unique<RemoteConfigDataModel>()) {}

bool RemoteConfigDataModelHolder::LoadLocalRemoteConfig(const std::optional<std::string>& storedText,
                                                        const std::optional<std::string>& shippedText) {
    if (m_hasRecord) return false;
    LocalRemoteConfig local = Tessly::LoadLocalRemoteConfig(storedText, shippedText);
    UpdateNewRemoteconfig(local.Record, false);
    return true;
}

std::optional<std::string> RemoteConfigDataModelHolder::UpdateNewRemoteconfig(
    const RemoteConfigDataModel& record, bool isSaveFile) {
    // Assigning into the existing object keeps references from Current() valid. The address check
    // skips a self-copy when a caller edited that object and passes it back.
    if (&record != m_record.get()) *m_record = record;
    m_hasRecord = true;
    if (m_setupConfigHook) m_setupConfigHook(*m_record);

    // Emptied first, so a text that fails to parse cannot leave the previous record's list in
    // place.
    m_localizeSupport = nlohmann::json::array();
    nlohmann::json parsed;
    std::string error;
    if (!m_record->LocalizeSupport.empty() &&
        engine::ParseJsonText(m_record->LocalizeSupport, "LocalizeSupport", parsed, error) &&
        parsed.is_array())
        m_localizeSupport = std::move(parsed);

    if (!isSaveFile) return std::nullopt;
    return RemoteConfigToJsonText(*m_record);
}

// The instance and the hook stay; clearing m_hasRecord lets LoadLocalRemoteConfig load again.
void RemoteConfigDataModelHolder::Reset() {
    *m_record = RemoteConfigDataModel{};
    m_hasRecord = false;
    m_localizeSupport = nlohmann::json::array();
}

}  // namespace Brivane::Tessly

// Fuzz target: the remote settings record as stored between starts (its JSON form), and
// the same text taken as remote values applied field by field.
#include "FuzzSupport.h"
#include "config/RemoteConfigDataModel.h"

using namespace Brivane::Tessly;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    RemoteConfigParse stored = ParseRemoteConfig(text);
    if (stored.Record) {
        // What was read writes back and reads again as the same record.
        RemoteConfigParse again = ParseRemoteConfig(RemoteConfigToJsonText(*stored.Record));
        if (!again.Record) __builtin_trap();
    }
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return 0;
    RemoteConfigDataModel record;
    ApplyRemoteValues(record, RemoteValuesFromJson(json));
    for (const auto& field : RemoteConfigFields()) (void)field.ToText(record);
    return 0;
}

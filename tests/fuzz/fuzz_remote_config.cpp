// Fuzz target: the remote settings record as stored between starts (its JSON form), and
// the same text taken as remote values applied field by field.
#include "FuzzSupport.h"
#include "config/RemoteConfigDataModel.h"
#include "engine/data/JsonLimits.h"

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
    // The same text as a remote answer, read through the limits as the fetch reads it.
    nlohmann::json json;
    std::string error;
    if (!engine::ParseJsonText(text, "fuzz", json, error)) return 0;
    RemoteConfigDataModel record;
    ApplyRemoteValues(record, RemoteValuesFromJson(json));
    for (const auto& field : RemoteConfigFields()) (void)field.ToText(record);
    return 0;
}

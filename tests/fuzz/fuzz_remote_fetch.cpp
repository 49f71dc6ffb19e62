// Fuzz target: the body of a remote settings answer, read as the fetch reads it and then
// applied to a settings record as the service applies it.
#include "FuzzSupport.h"
#include "config/RemoteConfigDataModel.h"
#include "config/RemoteFetch.h"

using namespace Brivane::Tessly;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RemoteFetchResult answer = RemoteFetch::ParseAnswer(fuzz::AsText(data, size), "fuzz");
    if (answer.Ok != answer.Values.is_object()) __builtin_trap();
    if (!answer.Ok) return 0;
    RemoteConfigDataModel record;
    ApplyRemoteValues(record, RemoteValuesFromJson(answer.Values));
    (void)RemoteConfigToJsonText(record);
    return 0;
}

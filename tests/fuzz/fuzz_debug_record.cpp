// Fuzz target: the developer's debug record (what the "debug_data" file holds once
// opened). A record that reads must write back to text that reads again unchanged.
#include "FuzzSupport.h"
#include "config/BVGameConfig.h"

using namespace Brivane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = engine::ReadRecord<BVDebugDataModel>(fuzz::AsText(data, size), "debug_data");
    if (!record) return 0;
    auto again = engine::ReadRecord<BVDebugDataModel>(engine::WriteRecord(record.Value()), "debug_data");
    if (!again || !(again.Value() == record.Value())) __builtin_trap();
    return 0;
}

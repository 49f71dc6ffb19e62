// Fuzz target: the player's saved record as text (what the "user_data" file holds once
// opened). A record that reads must write back to text that reads again.
#include "FuzzSupport.h"
#include "profile/UserDataModel.h"

using namespace Brivane::Tessly;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = engine::ReadRecord<UserDataModel>(fuzz::AsText(data, size), "user_data");
    if (!record) return 0;
    const std::string written = engine::WriteRecord(record.Value());
    if (!engine::ReadRecord<UserDataModel>(written, "user_data")) __builtin_trap();
    return 0;
}

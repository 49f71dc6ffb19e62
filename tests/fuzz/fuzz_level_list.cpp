// Fuzz target: the level list (rows of level index and picture count), found through the
// versioned path and searched for a few level indices, cycled ones included.
#include "FuzzSupport.h"
#include "board/LevelList.h"

using namespace Brivane::Tessly;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemoryLoader files;
    files.Files[LevelList::VersionedPath(2)] = std::string(fuzz::AsText(data, size));
    auto rows = LevelList::Load(TextLoader(files), 2);
    if (!rows) return 0;
    for (int index : {-5, 0, 1, 17, 500, 501, 2'000'000'000}) (void)LevelList::Find(rows.Value(), index);
    return 0;
}

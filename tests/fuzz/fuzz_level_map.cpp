// Fuzz target: a level file of the old format (integer offsets and tiles), read, checked
// and built into the board graph through the old-format loader.
#include "FuzzSupport.h"
#include "board/LevelFileData.h"
#include "board/MapBuilder.h"

using namespace Brivane::Tessly;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::AsText(data, size));
    auto parsed = ParseMapJson(text, "fuzz");
    if (parsed) {
        MapBuilder direct{TextLoader{}};
        (void)direct.BuildFromMapJson(parsed.Value());
    }
    fuzz::MemoryLoader files;
    files.Files[MapBuilder::OldLevelPath(3)] = text;
    MapBuilder builder{TextLoader(files)};
    auto built = builder.BuildMap(3);
    if (built.Ok() != parsed.Ok()) __builtin_trap();
    return 0;
}

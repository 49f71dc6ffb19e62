// Fuzz target: a level file of the current format (layers of cell positions), read, checked
// and built into the linked board graph the way a level start does.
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
    auto parsed = ParseBoardData(text, "fuzz");
    if (parsed) {
        (void)CheckFitsBoardArea(parsed.Value());
        MapBuilder direct{TextLoader{}};
        auto layers = direct.BuildFromBoardData(parsed.Value());
        for (const auto& layer : layers)
            for (const auto& cell : layer)
                if (cell->ListCellBelow.size() > static_cast<std::size_t>(direct.MaxItem)) __builtin_trap();
    }
    // The same text found by the level loader as the default file of level 7.
    fuzz::MemoryLoader files;
    files.Files[MapBuilder::DefaultLevelPath(7)] = text;
    MapBuilder builder{TextLoader(files)};
    auto built = builder.BuildMapWithNewData(7, 1);
    if (built.Ok() != parsed.Ok()) __builtin_trap();
    return 0;
}

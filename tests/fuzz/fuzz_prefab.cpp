// Fuzz target: a prefab (a JSON node tree) read from a scratch asset folder as the game
// reads it, through the size and depth limits, and built into nodes. Nested prefab
// references resolve against that folder: "Prefabs/Fuzz" is the input itself, any other
// name is missing.
#include <fstream>
#include <memory>

#include "FuzzSupport.h"
#include "TempFolder.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::TempFolder folder{"tessly-fuzz-prefab"};
    static engine::Resources resources;
    if (resources.Roots().empty()) {
        std::filesystem::create_directories(folder.Path() / "Prefabs");
        resources.SetRoots({folder.Path()});
    }
    {
        std::ofstream out(folder.Path() / "Prefabs" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    resources.ClearCache();
    std::unique_ptr<engine::Node> node = resources.Instantiate("Prefabs/Fuzz");
    if (node) (void)node->FindDeep("Title");
    return 0;
}

// Fuzz target: a prefab description (a JSON node tree) built into nodes. Nested prefab
// references resolve against an empty asset folder, so they are reported as missing.
#include <memory>

#include "FuzzSupport.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json description = nlohmann::json::parse(fuzz::AsText(data, size), nullptr, false);
    if (description.is_discarded()) return 0;
    static engine::Resources resources;
    std::unique_ptr<engine::Node> node = resources.Build(description);
    if (node) (void)node->FindDeep("Title");
    return 0;
}

// Fuzz target: an animation rig (sprite nodes, skins and keyframed clips) loaded from a
// scratch asset folder, then every skin and clip it names played for a few frames.
#include <fstream>
#include <memory>

#include "FuzzSupport.h"
#include "TempFolder.h"
#include "engine/EngineCore.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/scene/Node.h"

namespace {

// The folder is declared before the engine, so it is made first and removed last: the engine shuts
// down while its asset root and data folder still exist.
struct State {
    fuzz::TempFolder folder{"tessly-fuzz-rig"};
    std::unique_ptr<engine::Engine> engine;
    State() {
        std::filesystem::create_directories(folder.Path() / "Animations");
        engine::EngineOptions options;
        options.headless = true;
        options.assetRoots = {folder.Path()};
        options.dataDir = folder.Path() / "data";
        engine = std::make_unique<engine::Engine>(options);
    }
};

// Built on the first call and kept until the process ends. LLVMFuzzerInitialize makes that call,
// so engine start-up is not charged to the first input.
State& Shared() {
    static State state;
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    Shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    State& state = Shared();
    {
        // The inner block closes the stream, which flushes the bytes to disk before the rig is
        // told to load them.
        std::ofstream out(state.folder.Path() / "Animations" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto root = std::make_unique<engine::Node>();
    root->MakeLiveRoot(state.engine.get());
    auto& rig = root->CreateChild("Rig").AddBehaviour<engine::SkeletonAnimation>("Animations/Fuzz");

    // This second parse only learns the skin and clip names to try. With exceptions off, broken
    // JSON gives a discarded value, and is_object() is then false.
    nlohmann::json json = nlohmann::json::parse(fuzz::AsText(data, size), nullptr, false);
    if (json.is_object()) {
        if (auto skins = json.find("skins"); skins != json.end() && skins->is_object())
            for (auto& [name, skin] : skins->items()) rig.SetSkin(name);
        if (auto clips = json.find("clips"); clips != json.end() && clips->is_object()) {
            for (auto& [name, clip] : clips->items()) {
                if (!rig.SetAnimation(name, false)) continue;
                // The steps run from no time at all to a jump of a million, on a clip started
                // without looping.
                for (float dt : {0.0f, 0.1f, 0.5f, 2.0f, 1e6f}) rig.Update(dt);
            }
        }
    }
    // The shared engine outlives this tree, so the root is detached before the unique_ptr destroys
    // it on return.
    root->ClearLiveRoot();
    return 0;
}

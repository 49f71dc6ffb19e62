// Inputs found by fuzzing the engine's readers of outside data (records, prefabs, rigs):
// each once crashed or had undefined behaviour, and must now read as a clear refusal or
// as its defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineCore.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/data/JsonRecord.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

namespace {

// Integers of three widths, plain and nested lists and a double let one record reach the range
// check at different sizes and depths. The non-zero default of Level would show if a value had not
// been read.
struct Counts {
    std::int32_t Level = 1;
    std::int64_t Big = 0;
    std::uint8_t Small = 0;
    double Ratio = 0;
    std::vector<std::int32_t> Ids;
    std::vector<std::vector<int>> Tiles;
    ENGINE_RECORD(Counts, Level, Big, Small, Ratio, Ids, Tiles)
};

TEST(ReaderFuzzFindings, FractionalNumbersOutsideAnIntegerAreRefused) {
    struct Case {
        const char* text;
        // Elements of a list are named by their path with indices from zero, so "Tiles.1.1" is the
        // second number of the second row.
        const char* member;  // named in the message
    };
    const Case cases[] = {
        {R"({"Level": 7.77778e+31})", "Level"},
        {R"({"Level": -2147483649.0})", "Level"},
        {R"({"Big": 9.3e18})", "Big"},
        {R"({"Small": 256.0})", "Small"},
        {R"({"Small": -1.0})", "Small"},
        {R"({"Ids": [1, 2, 1e10]})", "Ids.2"},
        {R"({"Tiles": [[0, 0], [1, -5e9]]})", "Tiles.1.1"},
    };
    for (const auto& c : cases) {
        auto read = engine::ReadRecord<Counts>(c.text, "counts");
        // One bad number refuses the whole record, even inside a list whose other elements are
        // fine.
        ASSERT_FALSE(read) << c.text;
        EXPECT_NE(read.Error().find(c.member), std::string::npos) << read.Error();
        EXPECT_NE(read.Error().find("out of range"), std::string::npos) << read.Error();
    }
    // Within range a fraction is truncated as before, and doubles take any number.
    auto ok = engine::ReadRecord<Counts>(R"({"Level": 2147483647.5, "Small": 255.9, "Ids": [-3.7],
                                             "Ratio": 1e300})",
                                         "counts");
    ASSERT_TRUE(ok) << ok.Error();
    // 2147483647.5 is above the largest 32-bit integer but truncates to it, so the range applies
    // to the number without its fraction. In the same way 255.9 gives 255, and -3.7 gives -3,
    // towards zero.
    EXPECT_EQ(ok.Value().Level, 2147483647);
    EXPECT_EQ(ok.Value().Small, 255);
    EXPECT_EQ(ok.Value().Ids, std::vector<std::int32_t>{-3});
}

TEST(ReaderFuzzFindings, PrefabMembersOfTheWrongTypeKeepTheirDefaults) {
    const char* cases[] = {
        R"({"stretch": ["a", 1, 2, 3]})",
        R"({"image": {"color": ["a", 1, 2]}})",
        R"({"image": {"color": [1, 1, 1, "x"]}})",
        R"({"text": {"outlineColor": [null, 0, 0]}})",
        R"({"children": [{"image": {"slice": [64, 64, 64, "prefab"]}}]})",
        R"({"image": {"slice": {"a": 1, "b": 2, "c": 3, "d": 4}}})",
    };
    // No roots are set, because Build takes parsed JSON and reads no prefab file here.
    engine::Resources resources;
    for (const char* text : cases) {
        auto node = resources.Build(nlohmann::json::parse(text));
        ASSERT_NE(node, nullptr) << text;
    }
    auto node = resources.Build(nlohmann::json::parse(R"({"image": {"slice": [1, "x", 3, 4]}})"));
    ASSERT_NE(node->GetImage(), nullptr);
    // One wrong element out of four discards the whole slice. The image itself is still made and
    // simply stays unsliced.
    EXPECT_FALSE(node->GetImage()->sliced);
}

TEST(ReaderFuzzFindings, RigMembersOfTheWrongTypeAreSkipped) {
    const char* cases[] = {
        R"({"clips": {"a": {"tracks": [1]}}})",
        R"({"clips": {"a": 5}})",
        R"({"clips": {"a": {"loop": "yes", "tracks": {"node": 1}, "frames": [{"node": 3, "keys": 1}]}}})",
        R"({"clips": {"a": {"tracks": [{"node": "n", "property": 7, "ease": 1, "keys": [[0, 1]]}]}}})",
        R"({"nodes": [{"name": "a", "pivot": ["x", 1]}]})",
    };
    const auto root = std::filesystem::temp_directory_path() / "tessly-rig-findings";
    std::filesystem::create_directories(root / "Animations");
    engine::EngineOptions options;
    options.headless = true;
    options.assetRoots = {root};
    engine::Engine engine(options);
    for (const char* text : cases) {
        // Each case overwrites the same file, and the temporary stream closes before the behaviour
        // below loads it.
        std::ofstream(root / "Animations" / "rig.json") << text;
        engine::Node world;
        // This world is not under the engine's own root, so it is made live by hand before the
        // behaviour is added, and ClearLiveRoot undoes that before the node is destroyed.
        world.MakeLiveRoot(&engine);
        auto& rig = world.CreateChild("Rig").AddBehaviour<engine::SkeletonAnimation>("Animations/rig");
        // A wrong member does not fail the load; the rig counts as loaded with whatever could be
        // read.
        EXPECT_TRUE(rig.Loaded()) << text;
        // SetAnimation returns false when there is no such clip, as in the last case, which has
        // only nodes. Otherwise the clip is advanced by half a second directly, since the engine
        // is never stepped, so that its tracks and keys are used and not just parsed.
        if (rig.SetAnimation("a", false)) rig.Update(0.5f);
        world.ClearLiveRoot();
    }
    std::filesystem::remove_all(root);
}

}  // namespace

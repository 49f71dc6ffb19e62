// Level files and the board graph: the overlap test, the links, IDs, path fallbacks, the
// level cycle and the errors of bad files.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "board/CoverGraph.h"
#include "board/LevelCycle.h"
#include "board/LevelList.h"
#include "board/MapBuilder.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::Testing;

namespace {

MapCell CellAt(float x, float y) {
    MapCell c;
    c.WorldPos = {x, y};
    return c;
}

struct OverlapCase {
    const char* name;
    engine::Vec2 a, b;
    bool overlap;
};

}  // namespace

TEST(MapBuilder, OverlapTruncatesEveryEdgeTowardZero) {
    const OverlapCase cases[] = {
        {"100 file units apart in x do not touch", {0, 0}, {128, 0}, false},
        {"99 file units apart in x overlap", {0, 0}, {99 * 1.28f, 0}, true},
        {"127.9 apart: both edges truncate to 63", {-0.5f, 0}, {127.4f, 0}, false},
        {"one tile apart in y do not touch", {0, 0}, {0, 140}, false},
        {"139 apart in y overlap", {0, 0}, {0, 139}, true},
        {"same place", {10, 10}, {10, 10}, true},
        {"diagonal half steps overlap", {0, 0}, {64, 70}, true},
        // Flooring would give -64 < -63 (overlap); toward zero both are -63.
        {"negative edge -63.5 truncates to -63", {-127, 0}, {0.5f, 0}, false},
        // Flooring would give -1 < 0; toward zero both are 0.
        {"edges around zero both truncate to 0", {-63.5f, 0}, {63.5f, 0}, false},
        {"same rule in y", {0, -139.5f}, {0, 0.5f}, false},
    };
    for (const auto& c : cases) {
        MapCell a = CellAt(c.a.x, c.a.y), b = CellAt(c.b.x, c.b.y);
        EXPECT_EQ(MapBuilder::IsOverlapCell(a, b), c.overlap) << c.name;
        EXPECT_EQ(MapBuilder::IsOverlapCell(b, a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(MapBuilder, LinksAcrossEveryLowerLayerAndNumbersCellsInFileOrder) {
    // Layer 0: two tiles; layers 1 and 2 away from them; layer 3 sits on layer 0's first tile.
    auto layers = BuildLayers({{{0, 0}, {300, 0}}, {{600, 0}}, {{600, 300}, {900, 0}, {-300, 0}}, {{50, 0}}});
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[2][0]->ID, 3);
    EXPECT_EQ(layers[3][0]->ID, 6);
    EXPECT_EQ(layers[2][2]->IndexLayer, 2);
    const MapCell& bottom = *layers[0][0];
    const MapCell& top = *layers[3][0];
    EXPECT_EQ(Ids(top.ListCellBelow), std::vector<int>{0});
    EXPECT_EQ(Ids(bottom.ListCellTop), std::vector<int>{6});
    const CoverGraph cover(layers);
    EXPECT_TRUE(cover.IsCovered(0));
    EXPECT_TRUE(cover.IsFree(6));
    EXPECT_TRUE(cover.IsFree(1));
    EXPECT_FLOAT_EQ(top.WorldPos.x, 64);
}

TEST(MapBuilder, WithinALayerTheLaterEntryCovers) {
    auto forward = BuildLayers({{{0, 0}, {50, 0}, {300, 0}}});
    EXPECT_TRUE(CoverGraph(forward).IsCovered(0));
    EXPECT_TRUE(CoverGraph(forward).IsFree(1));
    EXPECT_EQ(Ids(forward[0][1]->ListCellBelow), std::vector<int>{0});

    auto swapped = BuildLayers({{{50, 0}, {0, 0}, {300, 0}}});
    EXPECT_TRUE(CoverGraph(swapped).IsCovered(0));  // now the tile at 50 is under
    EXPECT_TRUE(CoverGraph(swapped).IsFree(1));
    EXPECT_FLOAT_EQ(swapped[0][0]->WorldPos.x, 64);
}

TEST(MapBuilder, LayerOffsetsAreScaledAndAddedToWorldPositions) {
    BoardData data;
    data.BoardLayers.push_back({{50, 100, 1}, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}});
    MapBuilder builder(nullptr);
    auto layers = builder.BuildFromBoardData(data);
    EXPECT_EQ(builder.MaxItem, 3);
    ASSERT_EQ(builder.ListLayerPos.size(), 1u);
    EXPECT_FLOAT_EQ(builder.ListLayerPos[0].x, 64);
    EXPECT_FLOAT_EQ(builder.ListLayerPos[0].y, 140);
    EXPECT_FLOAT_EQ(builder.ListLayerPos[0].z, 1.28f);
    EXPECT_FLOAT_EQ(layers[0][1]->Pos.x, 128);
    EXPECT_FLOAT_EQ(layers[0][1]->WorldPos.x, 192);
    EXPECT_FLOAT_EQ(layers[0][1]->WorldPos.y, 140);
}

TEST(MapBuilder, VersionedFileFallsBackToDefaultThenToTheLevelCycle) {
    const std::string a = LevelJson({{{0, 0}, {100, 0}, {200, 0}}});
    const std::string b = LevelJson({{{0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}, {200, 100}}});
    MapBuilder builder(MemoryLoader({{"LevelData/Version_3/12", b},
                                     {"LevelDataDefault/12", a},
                                     {"LevelDataDefault/5", b},
                                     {"LevelDataDefault/101", a}}));

    auto versioned = builder.BuildMapWithNewData(12, 3);
    ASSERT_TRUE(versioned) << versioned.Error();
    EXPECT_EQ(builder.MaxItem, 6);
    EXPECT_EQ(builder.LoadedPath, "LevelData/Version_3/12");

    auto fallback = builder.BuildMapWithNewData(5, 3);
    ASSERT_TRUE(fallback) << fallback.Error();
    EXPECT_EQ(builder.LoadedPath, "LevelDataDefault/5");
    EXPECT_EQ(builder.MaxItem, 6);

    // No file for 501 anywhere: it plays the level it cycles to.
    auto cycled = builder.BuildMapWithNewData(501, 3);
    ASSERT_TRUE(cycled) << cycled.Error();
    EXPECT_EQ(builder.LoadedPath, "LevelDataDefault/101");

    auto missing = builder.BuildMapWithNewData(7, 3);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error(),
              "no level file for level 7 (tried LevelData/Version_3/7 and LevelDataDefault/7)");
    EXPECT_EQ(builder.MaxItem, 0);
}

TEST(MapBuilder, OldFormatReadsIntegerLayers) {
    MapBuilder builder(MemoryLoader(
        {{"Level/4",
          R"({"p":[0,0,0],"l":[{"p":[0,0,0],"t":[[0,0,1],[100,0,1]]},{"p":[50,0,1],"t":[[0,0,1]]}]})"}}));
    auto layers = builder.BuildMap(4);
    ASSERT_TRUE(layers) << layers.Error();
    EXPECT_EQ(builder.MaxItem, 3);
    EXPECT_EQ(builder.LoadedPath, "Level/4");
    const MapCell& top = *layers.Value()[1][0];
    EXPECT_FLOAT_EQ(top.WorldPos.x, 64);
    EXPECT_EQ(Ids(top.ListCellBelow), (std::vector<int>{0, 1}));
}

TEST(MapBuilder, BadFilesGiveClearErrors) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"not_json", "LevelDataDefault/1: not JSON at byte"},
        {"wrong_shape", "LevelDataDefault/1: member 'BoardLayers' has the wrong type"},
        {"wrong_number", "LevelDataDefault/1: member 'BoardLayers.CellPositions.x' has the wrong type"},
        {"array_not_board", "LevelDataDefault/1: expected an object, but is array"},
        {"count_not_triple", "LevelDataDefault/1: has 4 tiles, not a multiple of 3"},
        {"empty_layer", "LevelDataDefault/1: layer 1 is empty"},
        {"no_layers", "LevelDataDefault/1: has no layers"},
    };
    for (const auto& c : cases) {
        auto text = MakeFolderTextLoader(TESSLY_TEST_DATA "/levels")(c.file);
        ASSERT_TRUE(text) << c.file;
        MapBuilder fromText(MemoryLoader({{"LevelDataDefault/1", *text}}));
        auto result = fromText.BuildMapWithNewData(1, 1);
        ASSERT_FALSE(result) << c.file;
        EXPECT_NE(result.Error().find(c.message), std::string::npos) << c.file << ": " << result.Error();
    }
    auto text = MakeFolderTextLoader(TESSLY_TEST_DATA "/levels")("old_short_tile");
    MapBuilder old(MemoryLoader({{"Level/2", *text}}));
    auto result = old.BuildMap(2);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.Error(), "Level/2: layer 1 tile 0 needs 3 numbers");
}

TEST(LevelList, VersionedListFallsBackToDefaultAndRowsCycle) {
    auto loader = MemoryLoader({{"Config/Level", R"([{"ID":1,"Difficulty":3},{"ID":101,"Difficulty":8}])"},
                                {"Config/Version_2/Level", R"({"ListLevel":[{"ID":1,"Difficulty":5}]})"}});
    auto v2 = LevelList::Load(loader, 2);
    ASSERT_TRUE(v2) << v2.Error();
    EXPECT_EQ(v2.Value().at(0).Difficulty, 5);
    auto v7 = LevelList::Load(loader, 7);
    ASSERT_TRUE(v7) << v7.Error();
    ASSERT_EQ(v7.Value().size(), 2u);
    EXPECT_EQ(LevelList::Find(v7.Value(), 501)->Difficulty, 8);  // 501 plays level 101
    EXPECT_FALSE(LevelList::Find(v7.Value(), 4));

    auto broken = LevelList::Load(MemoryLoader({{"Config/Level", R"({"ID":1})"}}), 1);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.Error(), "Config/Level: expected an array of level rows, but is object");
    EXPECT_FALSE(LevelList::Load(MemoryLoader({}), 1));
}

TEST(LevelCycle, PastTheLastAuthoredLevelGoesRoundTheLevelsAfterTheDailyRange) {
    const std::pair<int, int> cases[] = {{-3, 1},    {0, 1},     {1, 1},
                                         {500, 500}, {501, 101}, {502, 102},
                                         {900, 500}, {901, 101}, {2000, 101 + (2000 - 501) % 400}};
    for (auto [index, plays] : cases) EXPECT_EQ(LevelCycle::AuthoredLevelIndex(index), plays) << index;
}

// Level files and the board graph: the overlap test, the links, IDs, path fallbacks, the
// level cycle and the errors of bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "BoardTestSupport.h"
#include "board/CoverGraph.h"
#include "board/LevelCycle.h"
#include "board/LevelList.h"
#include "board/MapBuilder.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::Testing;

namespace {

// Only the world position is filled in, so the overlap cases skip file scaling and layer offsets
// and depend on nothing but the two centres.
MapCell CellAt(float x, float y) {
    MapCell c;
    c.WorldPos = {x, y};
    return c;
}

// Both positions are tile centres in world units, where a tile is 128 wide and 140 high. A case
// named in file units has its x multiplied by 1.28 first.
struct OverlapCase {
    const char* name;
    engine::Vec2 a, b;
    bool overlap;
};

}  // namespace

// An edge lies half a tile from the centre, 64 in x and 70 in y, and is cut to a whole number
// before a strict comparison. At 99 file units the right tile's centre is 126.72 and its left edge
// 62.72 becomes 62, below 64, so they overlap. With centres -127 and 0.5 the edges are -63 and
// -63.5, both cut to -63, and equal edges do not overlap.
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
        // The overlap test has to be symmetric, because which tile covers the other is decided by
        // layer and file order and not by the order of the arguments.
        EXPECT_EQ(MapBuilder::IsOverlapCell(b, a), c.overlap) << c.name << " (swapped)";
    }
}

// IDs run on through the layers, here 0 and 1, then 2, then 3 to 5, then 6, while IndexLayer
// starts again at 0 in each layer. The two layers in between touch nothing, so a builder that
// linked only neighbouring layers would miss the link from 6 to 0. Seven tiles are accepted here,
// since building straight from a record does not insist on a multiple of three.
TEST(MapBuilder, LinksAcrossEveryLowerLayerAndNumbersCellsInFileOrder) {
    // Layer 0: two tiles; layers 1 and 2 away from them; layer 3 sits on layer 0's first tile.
    auto layers = BuildLayers({{{0, 0}, {300, 0}}, {{600, 0}}, {{600, 300}, {900, 0}, {-300, 0}}, {{50, 0}}});
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[2][0]->ID, 3);
    EXPECT_EQ(layers[3][0]->ID, 6);
    EXPECT_EQ(layers[2][2]->IndexLayer, 2);
    const MapCell& bottom = *layers[0][0];
    const MapCell& top = *layers[3][0];
    // Tile 6 spans 0 to 128 in world x and so meets cell 0, which spans -64 to 64, but not cell 1,
    // which starts at 320. The link must be stored at both ends.
    EXPECT_EQ(Ids(top.ListCellBelow), std::vector<int>{0});
    EXPECT_EQ(Ids(bottom.ListCellTop), std::vector<int>{6});
    const CoverGraph cover(layers);
    EXPECT_TRUE(cover.IsCovered(0));
    EXPECT_TRUE(cover.IsFree(6));
    EXPECT_TRUE(cover.IsFree(1));
    EXPECT_FLOAT_EQ(top.WorldPos.x, 64);
}

// Tiles of one layer may overlap too, and then their order in the file decides. The same two
// places are built in both orders: cell 0 is the covered one each time, although it stands at 0 in
// the first board and at 50 in the second.
TEST(MapBuilder, WithinALayerTheLaterEntryCovers) {
    auto forward = BuildLayers({{{0, 0}, {50, 0}, {300, 0}}});
    EXPECT_TRUE(CoverGraph(forward).IsCovered(0));
    EXPECT_TRUE(CoverGraph(forward).IsFree(1));
    EXPECT_EQ(Ids(forward[0][1]->ListCellBelow), std::vector<int>{0});

    auto swapped = BuildLayers({{{50, 0}, {0, 0}, {300, 0}}});
    EXPECT_TRUE(CoverGraph(swapped).IsCovered(0));  // now the tile at 50 is under
    EXPECT_TRUE(CoverGraph(swapped).IsFree(1));
    // File x 50 becomes 64, which proves that the covered cell 0 really is the other tile this
    // time.
    EXPECT_FLOAT_EQ(swapped[0][0]->WorldPos.x, 64);
}

// The offset gets the same scale as the cells: x 50 * 1.28 = 64, y 100 * 1.4 = 140, and z uses the
// x factor.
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
    // Pos stays relative to the layer, 100 * 1.28 = 128, and WorldPos adds the layer's 64 to give
    // 192. Mixing the two up would shift tiles by the layer offset.
    EXPECT_FLOAT_EQ(layers[0][1]->Pos.x, 128);
    EXPECT_FLOAT_EQ(layers[0][1]->WorldPos.x, 192);
    EXPECT_FLOAT_EQ(layers[0][1]->WorldPos.y, 140);
}

// One builder serves all four loads, so LoadedPath and MaxItem must describe the latest one. The
// two files differ in size, three tiles against six, so MaxItem also tells which text was read.
TEST(MapBuilder, VersionedFileFallsBackToDefaultThenToTheLevelCycle) {
    const std::string a = LevelJson({{{0, 0}, {100, 0}, {200, 0}}});
    const std::string b = LevelJson({{{0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}, {200, 100}}});
    MapBuilder builder(MemoryLoader({{"LevelData/Version_3/12", b},
                                     {"LevelDataDefault/12", a},
                                     {"LevelDataDefault/5", b},
                                     {"LevelDataDefault/101", a}}));

    // Level 12 has both files, and the six tiles show that the versioned one wins over the default
    // with three.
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

    // Level 7 lies within the authored range, so the cycle maps it to itself and offers no other
    // file. The message names both paths tried, and MaxItem drops to 0 instead of keeping the
    // count of the load before.
    auto missing = builder.BuildMapWithNewData(7, 3);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error(),
              "no level file for level 7 (tried LevelData/Version_3/7 and LevelDataDefault/7)");
    EXPECT_EQ(builder.MaxItem, 0);
}

// The old format keeps positions and tiles as bare number arrays, with "p" for a layer's offset
// and "t" for its tiles, and comes from the Level folder through BuildMap.
TEST(MapBuilder, OldFormatReadsIntegerLayers) {
    MapBuilder builder(MemoryLoader(
        {{"Level/4",
          R"({"p":[0,0,0],"l":[{"p":[0,0,0],"t":[[0,0,1],[100,0,1]]},{"p":[50,0,1],"t":[[0,0,1]]}]})"}}));
    auto layers = builder.BuildMap(4);
    ASSERT_TRUE(layers) << layers.Error();
    EXPECT_EQ(builder.MaxItem, 3);
    EXPECT_EQ(builder.LoadedPath, "Level/4");
    // The offset 50 puts this tile at 64, spanning 0 to 128. It lies half over tile 0, which ends
    // at 64, and half over tile 1, which starts there, so it covers both.
    const MapCell& top = *layers.Value()[1][0];
    EXPECT_FLOAT_EQ(top.WorldPos.x, 64);
    EXPECT_EQ(Ids(top.ListCellBelow), (std::vector<int>{0, 1}));
}

// Each case takes a broken file from the test data and serves it under one level path, so the
// messages begin alike whatever the file is called. They cover three stages: text that is not
// JSON, members of the wrong shape, and records that read well but break a board rule.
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
        // Only a part of the message is compared, because the JSON error goes on with a byte
        // position.
        EXPECT_NE(result.Error().find(c.message), std::string::npos) << c.file << ": " << result.Error();
    }
    auto text = MakeFolderTextLoader(TESSLY_TEST_DATA "/levels")("old_short_tile");
    MapBuilder old(MemoryLoader({{"Level/2", *text}}));
    auto result = old.BuildMap(2);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.Error(), "Level/2: layer 1 tile 0 needs 3 numbers");
}

// The list may be a bare array of rows or an object holding them in ListLevel, and both shapes are
// read here. Version 7 has no file of its own and gets the default list.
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
    // Level 4 is inside the authored range, so it is not cycled, and without a row of its own the
    // lookup comes back empty.
    EXPECT_FALSE(LevelList::Find(v7.Value(), 4));

    auto broken = LevelList::Load(MemoryLoader({{"Config/Level", R"({"ID":1})"}}), 1);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.Error(), "Config/Level: expected an array of level rows, but is object");
    EXPECT_FALSE(LevelList::Load(MemoryLoader({}), 1));
}

// Levels up to 500 play themselves and anything below 1 plays level 1. Beyond that the 400 levels
// from 101 to 500 repeat: 900 gives 101 + 399 = 500, 901 starts again at 101, and 2000 gives 101 +
// 1499 % 400 = 400.
TEST(LevelCycle, PastTheLastAuthoredLevelGoesRoundTheLevelsAfterTheDailyRange) {
    const std::pair<int, int> cases[] = {{-3, 1},    {0, 1},     {1, 1},
                                         {500, 500}, {501, 101}, {502, 102},
                                         {900, 500}, {901, 101}, {2000, 101 + (2000 - 501) % 400}};
    for (auto [index, plays] : cases) EXPECT_EQ(LevelCycle::AuthoredLevelIndex(index), plays) << index;
}

namespace {

// Every link by comparing every pair, in the documented order: upper layers first, each
// lower layer from the nearest, each layer's cells in file order; then, within a layer, each
// later cell over the earlier ones from the nearest.
std::vector<std::pair<int, int>> LinksOfEveryPair(const MapCellLayers& layers) {
    std::vector<std::pair<int, int>> links;
    // The condition tests the index before lowering it, so a runs from the top layer down to 1 and
    // b from a - 1 down to 0. With an unsigned index this form also ends properly for zero or one
    // layer.
    for (size_t a = layers.size(); a-- > 1;)
        for (size_t b = a; b-- > 0;)
            for (const auto& top : layers[a])
                for (const auto& below : layers[b])
                    if (MapBuilder::IsOverlapCell(*top, *below)) links.emplace_back(top->ID, below->ID);
    for (const auto& layer : layers)
        for (size_t k = layer.size(); k-- > 1;)
            for (size_t m = k; m-- > 0;)
                if (MapBuilder::IsOverlapCell(*layer[k], *layer[m]))
                    links.emplace_back(layer[k]->ID, layer[m]->ID);
    return links;
}

// Links are grouped by layer pair to match the order of LinksOfEveryPair. The comparison therefore
// checks the order of a cell's links into any one layer, but not how links into different layers
// are interleaved in its list.
std::vector<std::pair<int, int>> LinksBuilt(const MapCellLayers& layers) {
    // Each cell's cells below in link order, read back in the order they were made.
    std::vector<std::pair<int, int>> links;
    std::vector<const MapCell*> cells;
    for (const auto& layer : layers)
        for (const auto& c : layer) cells.push_back(c.get());
    for (size_t a = layers.size(); a-- > 1;)
        for (size_t b = a; b-- > 0;)
            for (const auto& top : layers[a])
                for (const MapCell* below : top->ListCellBelow)
                    if (below->Layer == int(b)) links.emplace_back(top->ID, below->ID);
    // The cells below are taken as listed, so the lists match only if the builder linked each cell
    // to its nearest earlier neighbour first.
    for (const auto& layer : layers)
        for (size_t k = layer.size(); k-- > 1;)
            for (const MapCell* below : layer[k]->ListCellBelow)
                if (below->Layer == layer[k]->Layer) links.emplace_back(layer[k]->ID, below->ID);
    return links;
}

}  // namespace

// The slow comparison of every pair serves as the reference for the builder's faster search. A
// missing, extra, doubled or reordered link within a layer pair makes the two lists differ.
TEST(MapBuilder, LinksAreThoseOfComparingEveryPairOnLargeAndSmallLayers) {
    // Layers of 6 to 200 tiles on a half-tile lattice with fractions near the truncated
    // edges, crowded and spread out, so large layers go through the bucket grid.
    std::mt19937 gen(7);
    // The upper bound is exclusive, so range(-2, 3) gives -2 to 2. The seed is fixed, but the
    // standard leaves the distribution's algorithm open, so another standard library may deal
    // different boards for the same number.
    auto range = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(gen); };
    for (int board = 0; board < 40; ++board) {
        BoardData data;
        const int layerCount = 1 + board % 6;
        for (int l = 0; l < layerCount; ++l) {
            BoardLayer& layer = data.BoardLayers.emplace_back();
            // Odd layers are shifted by another half file unit, so that edges compared across
            // layers also fall on either side of a whole number.
            layer.LayerPosition = {float(range(-2, 3)) * 25.0f + 0.5f * float(l % 2),
                                   float(range(-2, 3)) * 35.0f, float(l)};
            const int tiles = board < 20 ? range(6, 40) : range(60, 201);
            // A spread of 4 leaves 9 x 9 = 81 lattice points, so a layer of up to 200 tiles must
            // stack some of them nearly on one spot. A spread of 12 gives 625 points and many
            // tiles with few neighbours.
            const float spread = board % 3 == 0 ? 4.0f : 12.0f;
            for (int t = 0; t < tiles; ++t) {
                // The fractions run from -0.5 to 0.5 in quarters. Two tiles nominally 100 units
                // apart thus end up 99 to 101 apart, right around the distance where overlap
                // stops.
                const float fx = float(range(0, 5)) * 0.25f - 0.5f, fy = float(range(0, 5)) * 0.25f - 0.5f;
                layer.CellPositions.emplace_back(float(range(int(-spread), int(spread) + 1)) * 50.0f + fx,
                                                 float(range(int(-spread), int(spread) + 1)) * 50.0f + fy,
                                                 0.0f);
            }
        }
        MapBuilder builder(nullptr);
        MapCellLayers layers = builder.BuildFromBoardData(data);
        EXPECT_EQ(LinksBuilt(layers), LinksOfEveryPair(layers)) << "board " << board;
    }
}

// ParseBoardData is held to the general reader plus CheckBoardData, whatever the text. A new
// shortcut in the straight reader should get a text here that comes close to its limits.
TEST(MapBuilder, LevelFilesReadStraightGiveTheRecordTheGeneralReaderGives) {
    // The usual shape is read straight into the record; anything else goes the general way.
    // Either way the record, or the message, is the one the general reader gives.
    const char* texts[] = {
        R"({"BoardLayers":[{"LayerPosition":{"x":0,"y":0,"z":0},"CellPositions":[{"x":-100,"y":50.5,"z":0},{"x":1e2,"y":-0,"z":0},{"x":0.25,"y":-3.5E-1,"z":2}]}]})",
        " {\n \"BoardLayers\" : [ { \"CellPositions\" : [ {\"y\":1}, {\"x\":2}, {} ] "
        ",\t\"LayerPosition\":{\"z\":1} } ] }\r\n",
        R"({"BoardLayers":[{"CellPositions":[{"x":1,"y":2,"z":3},{"x":1,"y":2,"z":3},{"x":1,"y":2,"z":3}],"Extra":true}]})",
        R"({"BoardLayers":[{"CellPositions":[{"x":null,"y":2},{"x":1},{"x":1}]}]})",
        R"({"BoardLayers":[{"CellPositions":[{"x":1,"x":2},{"x":1},{"x":1}]}]})",
        R"({"Board\u004cayers":[{"CellPositions":[{"x":1},{"x":1},{"x":1}]}]})",
        R"({"BoardLayers":[{"CellPositions":[{"x":"1"},{"x":1},{"x":1}]}]})",
        R"({"BoardLayers":[{"CellPositions":[{"x":01},{"x":1},{"x":1}]}]})",
        R"({"BoardLayers":[{"CellPositions":[{"x":1.},{"x":1},{"x":1}]}]})",
        R"({"BoardLayers":[{"CellPositions":[{"x":12345678901234567890},{"x":1},{"x":1}]}]})",
        R"({"BoardLayers":[{"CellPositions":[{"x":1e39},{"x":1},{"x":1}]}]})",
        R"({"BoardLayers":[{"CellPositions":[{"x":1},{"x":1}]}]})",
        R"({"BoardLayers":[{"CellPositions":[]}]})",
        R"({"BoardLayers":[]})",
        R"({})",
        R"({"BoardLayers":[{"CellPositions":[{"x":1},{"x":1},{"x":1}]}]} x)",
        R"({"BoardLayers":[{"CellPositions":[{"x":1},{"x":1},{"x":1},]}]})",
        R"([{"BoardLayers":[]}])",
        "",
    };
    for (const char* text : texts) {
        auto straight = ParseBoardData(text, "LevelDataDefault/1");
        // The general reader gets the same source name and limits, or the messages could differ
        // for reasons other than the text.
        auto general = engine::ReadRecord<BoardData>(text, "LevelDataDefault/1", LevelJsonLimits());
        // The general reader knows nothing of the board rules, so a record it accepts can still be
        // refused. Then the straight reader must fail with the rule's message behind the path.
        if (general && !CheckBoardData(general.Value()).empty()) {
            ASSERT_FALSE(straight) << text;
            EXPECT_EQ(straight.Error(), "LevelDataDefault/1: " + CheckBoardData(general.Value())) << text;
            continue;
        }
        ASSERT_EQ(bool(straight), bool(general)) << text;
        if (!general) {
            EXPECT_EQ(straight.Error(), general.Error()) << text;
            continue;
        }
        EXPECT_EQ(engine::WriteRecord(straight.Value()), engine::WriteRecord(general.Value())) << text;
        // Zero and minus zero compare equal, so the sign bit is checked on its own. The first text
        // has a y of -0 for this.
        for (size_t l = 0; l < general.Value().BoardLayers.size(); ++l)
            for (size_t c = 0; c < general.Value().BoardLayers[l].CellPositions.size(); ++c)
                EXPECT_TRUE(std::signbit(straight.Value().BoardLayers[l].CellPositions[c].y) ==
                            std::signbit(general.Value().BoardLayers[l].CellPositions[c].y))
                    << text;
    }
}

// All three loads use the same path and version, and only the text differs. Rows remembered by
// path alone would give 3 for the second list, and the third load shows that going back to the
// earlier text works as well.
TEST(LevelList, AChangedListIsReadAgain) {
    auto a = LevelList::Load(MemoryLoader({{"Config/Level", R"([{"ID":1,"Difficulty":3}])"}}), 1);
    auto b = LevelList::Load(MemoryLoader({{"Config/Level", R"([{"ID":1,"Difficulty":4}])"}}), 1);
    auto again = LevelList::Load(MemoryLoader({{"Config/Level", R"([{"ID":1,"Difficulty":3}])"}}), 1);
    ASSERT_TRUE(a && b && again);
    // The values are read only after all three loads, so a later load must not change rows handed
    // out earlier.
    EXPECT_EQ(a.Value().at(0).Difficulty, 3);
    EXPECT_EQ(b.Value().at(0).Difficulty, 4);
    EXPECT_EQ(again.Value().at(0).Difficulty, 3);
}

// Dealing pictures in triples, the pool of the first levels, the distinct draw, and the
// set-up of a whole level from its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "BoardTestSupport.h"
#include "board/BoardSetup.h"
#include "board/TesslyConfig.h"
#include "board/TileDealer.h"
#include "engine/core/Random.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::Testing;

namespace {
std::vector<int> SortedCounts(const std::vector<int>& ids) {
    std::map<int, int> counts;
    for (int id : ids) ++counts[id];
    std::vector<int> out;
    for (auto [id, n] : counts) out.push_back(n);
    std::sort(out.rbegin(), out.rend());
    return out;
}
}  // namespace

TEST(TileDealer, PicturesComeInTriplesAndTheFirstDrawnGetTheExtraTriple) {
    struct Case {
        int tiles, difficulty;
        std::vector<int> counts;
    };
    const Case cases[] = {{30, 4, {9, 9, 6, 6}}, {36, 4, {9, 9, 9, 9}}, {27, 2, {15, 12}}, {9, 3, {3, 3, 3}}};
    const std::vector<int> pool = {11, 12, 13, 14, 15, 16, 17, 18};
    for (const auto& c : cases) {
        engine::Random::Seed(c.tiles);
        auto ids = TileDealer::ConfigListTileID(pool, c.tiles, c.difficulty);
        EXPECT_EQ(ids.size(), static_cast<size_t>(c.tiles));
        EXPECT_EQ(SortedCounts(ids), c.counts) << c.tiles << "/" << c.difficulty;
        // The extra triples go to the pictures drawn first, which lead the list.
        if (c.counts.front() != c.counts.back()) {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), ids[0]), c.counts[0]);
        }
    }
    // Too few collected pictures: fewer pictures, still triples, nothing out of range.
    auto few = TileDealer::ConfigListTileID({5, 6}, 12, 4);
    EXPECT_EQ(SortedCounts(few), (std::vector<int>{6, 6}));
    EXPECT_EQ(SortedCounts(TileDealer::ConfigListTileID({}, 6, 0)), std::vector<int>{6});
}

TEST(TileDealer, TheFirstFiveLevelsDrawFromTheFirstSixPictures) {
    const std::vector<int> collected = {9, 8, 7, 6, 5, 4, 3, 2};
    EXPECT_EQ(TileDealer::PicturePool(collected, 5, false, 1), (std::vector<int>{9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(TileDealer::PicturePool(collected, 6, false, 1), collected);
    EXPECT_EQ(TileDealer::PicturePool(collected, 1, true, 4).size(), 4u);  // ClampTiles[3]
    EXPECT_EQ(TileDealer::PicturePool(collected, 1, true, 9).size(), 6u);  // out of range: first entry
}

TEST(TileDealer, GetRandomTileIdTakesEveryEntryOnce) {
    std::vector<int> ids = {1, 1, 1, 2, 2, 2};
    std::vector<int> drawn;
    while (!ids.empty()) drawn.push_back(TileDealer::GetRandomTileID(ids));
    EXPECT_EQ(SortedCounts(drawn), (std::vector<int>{3, 3}));
}

TEST(TesslyConfig, RandomDifferentElementsAvoidsTakenValues) {
    TesslyConfig::RandomElementCount = 0;
    EXPECT_EQ(TesslyConfig::RandomDifferentElements(50, 100, {}), 50);
    for (int i = 0; i < 20; ++i) {
        int r = TesslyConfig::RandomDifferentElements(50, 53, {50, 52});
        EXPECT_TRUE(r == 51 || r == 50) << r;  // 50 only when the counter reaches 53
    }
    // Every value taken: gives the minimum instead of drawing for ever.
    EXPECT_EQ(TesslyConfig::RandomDifferentElements(1, 3, {1, 2}), 1);
}

TEST(BoardSetup, ALevelIsSetUpFromItsRowAndFileWithPicturesInTriples) {
    auto loader = MemoryLoader(
        {{"Config/Level", R"([{"ID":1,"Difficulty":2},{"ID":3,"Difficulty":3}])"},
         {"LevelDataDefault/3", LevelJson({{{0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}, {200, 100}},
                                           {{50, 50}, {150, 50}, {250, 50}}})}});
    BoardContext context;
    context.Level = 3;
    context.ListTileID = {4, 5, 6, 7, 8, 9, 10};
    bool goldenChecked = false;
    context.CheckIsOpenGoldenMap = [&] { goldenChecked = true; };
    auto setup = BoardSetup::InitMap(loader, context);
    ASSERT_TRUE(setup) << setup.Error();
    EXPECT_TRUE(goldenChecked);
    const BoardSetupResult& s = setup.Value();
    EXPECT_EQ(s.CurrentLevel.Difficulty, 3);
    EXPECT_EQ(s.LevelFilePath, "LevelDataDefault/3");
    EXPECT_EQ(s.Model.TilesCount(), 9);
    std::vector<int> pictures;
    for (int id = 0; id < 9; ++id) pictures.push_back(s.Model.Tile(id)->TileID);
    EXPECT_EQ(SortedCounts(pictures), (std::vector<int>{3, 3, 3}));
    for (int p : pictures) EXPECT_LE(p, 9);  // level 3 draws from the first six only
    EXPECT_EQ(s.Model.ListTileAvailable().size(), 9u);
    EXPECT_FALSE(s.Model.IsFree(1));  // under the tiles of layer 1

    context.IsPlayingDailyMode = true;
    context.DailyLevelIndex = 2;
    auto daily = BoardSetup::InitMap(loader, context);
    ASSERT_FALSE(daily);
    EXPECT_EQ(daily.Error(), "the level list has no row for level 2");
}

// The game databases: which version is read, how a missing or damaged file falls back,
// the lookups over the records, and that the shipped files are complete.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "config/GameDatabase.h"

using namespace Brivane::Tessly;

namespace {

// A loader over a map of path -> text, recording what was asked for.
struct FakeAssets {
    // Keys are asset paths without a ".json" ending, as the loaders ask for them. A missing key
    // answers nullopt, which is a different case from a key holding blank text.
    std::map<std::string, std::string> Files;
    // Filled before the lookup, so requests that miss are recorded too, in the order they were
    // made.
    std::vector<std::string> Asked;
    // The returned lambda holds a pointer to this object, so the FakeAssets must stay in place for
    // as long as the loader is used. In return, later changes to Files are seen by a loader made
    // earlier.
    TextLoader Loader() {
        return [this](const std::string& path) -> std::optional<std::string> {
            Asked.push_back(path);
            auto it = Files.find(path);
            if (it == Files.end()) return std::nullopt;
            return it->second;
        };
    }
};

// Builds a set with one collection holding one step. The name is pasted in without JSON escaping,
// so it must not contain quotes or backslashes.
std::string Set(const char* name) {
    return std::string(R"({"ListChestContent":[{"CollectionDisplayName":")") + name +
           R"(","ListChestContentBlockSteps":[{"LevelCount":1,"ThemeId":1,"ListTile":[0,1,2]}]}]})";
}

// An empty record gives "" rather than an access past the end, so a load that fell through shows
// up as a plain mismatch in the expectation.
std::string FirstName(const LoadedDatabase<ChestContentConfigDataModel>& loaded) {
    return loaded.Record.ListChestContent.empty() ? ""
                                                  : loaded.Record.ListChestContent[0].CollectionDisplayName;
}

// Reads from the assets directory set at build time and adds ".json" here, so the same paths work
// with this loader and with the fake one. A file that cannot be opened is reported as nullopt, not
// as empty text.
TextLoader ShippedAssets() {
    return [](const std::string& path) -> std::optional<std::string> {
        std::ifstream in(std::string(TESSLY_ASSETS_DIR) + "/" + path + ".json", std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
}

}  // namespace

TEST(GameDatabase, ChestContentSetChoice) {
    FakeAssets assets;
    assets.Files["Database/ChestContentConfigDataModel_Default"] = Set("default");
    assets.Files["Database/ChestContentConfig/ChestContentConfigDataModel_3"] = Set("three");
    // Whitespace stands for an empty file: the path is found, yet it has to be treated like an
    // absent one.
    assets.Files["Database/ChestContentConfig/ChestContentConfigDataModel_4"] = " \n";
    assets.Files["Database/ChestContentConfig/ChestContentConfigDataModel_5"] = "{oops";
    auto loader = assets.Loader();

    EXPECT_EQ(FirstName(LoadChestContentConfig(loader, 3)), "three");
    EXPECT_EQ(FirstName(LoadChestContentConfig(loader, 7)), "default");  // absent
    EXPECT_EQ(FirstName(LoadChestContentConfig(loader, 4)), "default");  // empty text
    EXPECT_EQ(FirstName(LoadChestContentConfig(loader, 5)), "default");  // damaged
    // Drops the requests of the loads above, so that the list checked next belongs to the -1 load
    // alone.
    assets.Asked.clear();
    EXPECT_EQ(FirstName(LoadChestContentConfig(loader, -1)), "default");
    // A negative set number goes straight to the default path; no numbered path such as "..._-1"
    // is tried first.
    EXPECT_EQ(assets.Asked, (std::vector<std::string>{"Database/ChestContentConfigDataModel_Default"}));

    // The loader reads the live map, so from here on neither set 7 nor the default exists. The
    // load still returns a usable empty record, with a message, and FirstStep gives null, which
    // callers have to check.
    assets.Files.erase("Database/ChestContentConfigDataModel_Default");
    auto none = LoadChestContentConfig(loader, 7);
    EXPECT_FALSE(none.FromAsset);
    EXPECT_FALSE(none.Message.empty());
    EXPECT_EQ(none.Record.FirstStep(), nullptr);
}

TEST(GameDatabase, VersionedAndRequiredRecordsFallBackSafely) {
    FakeAssets assets;
    // Level 5 is listed twice on purpose, with difficulties 1 and 2, to fix which entry counts.
    assets.Files["Database/LevelDifficultConfigDataModel_2"] =
        R"({"ListLevels":[{"Level":5,"Difficulty":1},{"Level":5,"Difficulty":2},{"Level":6,"Difficulty":2}]})";
    assets.Files["Database/LuckyBoard/LuckyBoardConfigDataModel_1"] =
        R"({"ListItemConfigs":[{"ID":3,"GiftType":4,"Quantity":2,"Rate":1.5}]})";
    assets.Files["Database/ChestGiftConfigDataModel"] = R"({"GiftPeriod":"ten"})";
    assets.Files["Database/GoldenTileQuestConfigDataModel"] = R"({"FirstLevelToShow":9})";
    auto loader = assets.Loader();

    auto difficulty = LoadLevelDifficultConfig(loader, 2);
    EXPECT_TRUE(difficulty.FromAsset);
    EXPECT_EQ(difficulty.Record.GetDifficulty(5), LevelDifficulty::Hard);  // the first entry wins
    EXPECT_EQ(difficulty.Record.GetDifficulty(6), LevelDifficulty::SuperHard);
    EXPECT_EQ(difficulty.Record.GetDifficulty(7), LevelDifficulty::Normal);
    // Version 2 is present, but a request for version 1 does not borrow it: the record stays empty
    // and each lookup on it answers Normal.
    auto missingVersion = LoadLevelDifficultConfig(loader, 1);
    EXPECT_TRUE(missingVersion.Record.ListLevels.empty());
    EXPECT_EQ(missingVersion.Record.GetDifficulty(5), LevelDifficulty::Normal);

    auto lucky = LoadLuckyBoardConfigVersion(loader, 1);
    ASSERT_EQ(lucky.Record.ListItemConfigs.size(), 1u);
    // The number 4 in the JSON is read as the enum value BoosterPop.
    EXPECT_EQ(lucky.Record.ListItemConfigs[0].GiftType, GiftTypeDataModel::BoosterPop);
    EXPECT_TRUE(LoadLuckyBoardConfigVersion(loader, 0).Record.ListItemConfigs.empty());

    auto chest = LoadChestGiftConfig(loader);  // wrong member type: defaults and a message
    EXPECT_FALSE(chest.FromAsset);
    // Comparing the whole record shows that nothing read before the bad member is left behind.
    EXPECT_EQ(chest.Record, ChestGiftDataModel{});
    EXPECT_NE(chest.Message.find("ChestGiftConfigDataModel"), std::string::npos);

    auto golden = LoadGoldenTileQuestConfig(loader);  // missing members keep defaults
    EXPECT_EQ(golden.Record.FirstLevelToShow, 9);
    EXPECT_EQ(golden.Record.LevelFrequency, 2);

    auto surprise = LoadSurpriseGiftConfig(loader);  // missing file
    EXPECT_FALSE(surprise.FromAsset);
    EXPECT_EQ(surprise.Record.LevelMaxFixedGift, 20);
}

TEST(GameDatabase, ChestStepsAreNumberedAcrossCollections) {
    ChestContentConfigDataModel config;
    int tile = 0;
    // Three collections of 1, 3 and 2 steps. The tile counter runs on across them, so the first
    // tile of a step equals the index that step should have in the whole set.
    for (int steps : {1, 3, 2}) {
        ChestContentBlock block;
        for (int i = 0; i < steps; ++i) block.ListChestContentBlockSteps.push_back({1, 0, 0, {tile++}});
        config.ListChestContent.push_back(block);
    }
    EXPECT_EQ(config.TotalSteps(), 6);
    for (int index = 0; index < 6; ++index) EXPECT_EQ(config.GetStepByIndex(index)->ListTile[0], index);
    // Index 4 passes the 1 and 3 steps of the first two collections and lands on step 0 of the
    // third. Addresses are compared: the result points into the config, so it is valid only while
    // those vectors are left unchanged.
    EXPECT_EQ(config.GetStepByIndex(4), &config.ListChestContent[2].ListChestContentBlockSteps[0]);
    EXPECT_EQ(config.GetStepByIndex(6), nullptr);
    EXPECT_EQ(config.GetStepByIndex(-1), nullptr);
}

TEST(GameDatabase, LuckyBoardDrawSkipsClaimedItems) {
    LuckyBoardConfig board;
    // The rates 1, 2 and 3 add up to 6. With item 2 claimed, items 1 and 3 remain and the total
    // falls to 4.
    board.ListItemConfigs = {{1, GiftTypeDataModel::BoosterUndo, 1, 1.0f},
                             {2, GiftTypeDataModel::BoosterPop, 1, 2.0f},
                             {3, GiftTypeDataModel::BoosterShuffle, 1, 3.0f}};
    auto secondClaimed = [](std::int32_t id) { return id == 2; };
    EXPECT_FLOAT_EQ(board.TotalRatio(secondClaimed), 4.0f);
    // The second argument is a position along the rates of the unclaimed items: 0 to 1 belongs to
    // item 1, and above 1 up to 4 to item 3. A position exactly on the border, 1.0, goes to the
    // earlier item, and the full total, 4.0, still finds the last one.
    EXPECT_EQ(board.PickItem(secondClaimed, 0.0f)->ID, 1);
    EXPECT_EQ(board.PickItem(secondClaimed, 1.0f)->ID, 1);
    EXPECT_EQ(board.PickItem(secondClaimed, 1.5f)->ID, 3);
    EXPECT_EQ(board.PickItem(secondClaimed, 4.0f)->ID, 3);
    // Item 2 holds a third of the total rate, so a draw that ignored the claim would be all but
    // certain to hit it within 200 tries.
    for (int i = 0; i < 200; ++i) EXPECT_NE(board.GetRandomItem(secondClaimed)->ID, 2);

    auto allClaimed = [](std::int32_t) { return true; };
    EXPECT_FLOAT_EQ(board.TotalRatio(allClaimed), 0.0f);
    EXPECT_FALSE(board.GetRandomItem(allClaimed));
    EXPECT_FLOAT_EQ(board.TotalRatio(nullptr), 6.0f);  // no record: nothing claimed
}

// The shipped databases read and hang together: the tile ids of the collections cover
// the picture store once each, every lucky board version has the same 16 ids, and every
// level up to 300 has a label.
TEST(GameDatabase, ShippedDatabasesAreComplete) {
    auto loader = ShippedAssets();

    for (int set : {-1, 1, 2}) {
        auto chest = LoadChestContentConfig(loader, set);
        ASSERT_TRUE(chest.FromAsset) << chest.Message;
        std::set<int> tiles, themes;
        int count = 0;
        for (const auto& block : chest.Record.ListChestContent) {
            for (const auto& step : block.ListChestContentBlockSteps) {
                EXPECT_GT(step.LevelCount, 0);
                // Steps with a theme id of 0 or below are left out of this check; a positive theme
                // id may appear once in a set.
                if (step.ThemeId > 0) {
                    EXPECT_TRUE(themes.insert(step.ThemeId).second);
                }
                // The comma keeps both actions in the loop body: the set holds distinct ids while
                // count includes repeats, so the two differ as soon as an id occurs twice.
                for (int id : step.ListTile) tiles.insert(id), ++count;
            }
        }
        EXPECT_EQ(count, static_cast<int>(tiles.size())) << "a tile is unlocked twice in set " << set;
        EXPECT_EQ(*tiles.begin(), 0);
        EXPECT_GE(*tiles.rbegin(), 59);
        // With no repeats and a lowest id of 0, this rules out gaps. Ids 0 to 59 give 59 + 1 = 60
        // tiles; if one were missing, the highest id plus one would exceed the count.
        EXPECT_EQ(*tiles.rbegin() + 1, count);
        ASSERT_NE(chest.Record.FirstStep(), nullptr);
        EXPECT_GT(chest.Record.FirstStep()->ThemeId, 0);
        EXPECT_GE(chest.Record.FirstStep()->ListTile.size(), 6u);
    }

    EXPECT_TRUE(LoadChestGiftConfig(loader).FromAsset);
    auto golden = LoadGoldenTileQuestConfig(loader);
    ASSERT_TRUE(golden.FromAsset);
    EXPECT_GE(golden.Record.ListGoldenTileQuestSteps.size(), 20u);
    auto surprise = LoadSurpriseGiftConfig(loader);
    ASSERT_TRUE(surprise.FromAsset);
    EXPECT_FALSE(surprise.Record.ListSurpriseGift.empty());

    std::set<int> ids;
    for (int version = 0; version < GameDatabasePaths::TotalLuckyBoardDataConfig; ++version) {
        auto lucky = LoadLuckyBoardConfigVersion(loader, version);
        ASSERT_TRUE(lucky.FromAsset) << lucky.Message;
        ASSERT_EQ(lucky.Record.ListItemConfigs.size(), 16u);
        std::set<int> these;
        for (const auto& item : lucky.Record.ListItemConfigs) {
            these.insert(item.ID);
            EXPECT_GT(item.Rate, 0.0f);
            EXPECT_GE(item.Quantity, 1);
        }
        // Version 0 supplies the reference ids, and the later versions are compared with it. Rates
        // and quantities may differ between versions.
        if (version == 0) ids = these;
        EXPECT_EQ(these, ids);
    }

    auto difficulty = LoadLevelDifficultConfig(loader, 1);
    ASSERT_TRUE(difficulty.FromAsset);
    std::set<int> levels;
    // Gathering the levels in a set makes their order, repeats and entries above 300 irrelevant to
    // the check below.
    for (const auto& entry : difficulty.Record.ListLevels) levels.insert(entry.Level);
    for (int level = 1; level <= 300; ++level) EXPECT_TRUE(levels.count(level)) << level;
}

// The converter and the two repairs: old files to the new format, surplus tiles dropped
// without emptying a layer, unrepairable levels left alone, empty layers removed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "levels/ConvertData.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::MapEditor;

namespace {

// A level of layers with the given tile counts; tile j of layer i sits at (100 j, 0).
std::string LevelWith(const std::vector<int>& counts) {
    // The z of a layer is its original index, which lets a test tell which layers survived a
    // repair. A count of 0 makes an empty layer.
    BoardData data;
    for (size_t i = 0; i < counts.size(); ++i) {
        BoardLayer& layer = data.BoardLayers.emplace_back();
        layer.LayerPosition = {0, 0, static_cast<float>(i)};
        for (int j = 0; j < counts[i]; ++j) layer.CellPositions.emplace_back(100.0f * j, 0.0f, 0.0f);
    }
    // Returned as text because the repairs take the content of a level file, not a BoardData.
    return engine::WriteRecord(data);
}

std::vector<int> Counts(const BoardData& data) {
    std::vector<int> counts;
    for (const auto& l : data.BoardLayers) counts.push_back(static_cast<int>(l.CellPositions.size()));
    return counts;
}

}  // namespace

TEST(ConvertData, OldLayersBecomeNewLayersUnscaled) {
    auto data =
        ConvertData::GetBoardData(R"({"p":[1,2,3],"l":[{"p":[0,0,0],"t":[[0,0,1],[100,0,1]]}]})", "old");
    ASSERT_TRUE(data) << data.Error();
    ASSERT_EQ(data.Value().BoardLayers.size(), 1u);
    // The layer keeps its own position of 0, 0, 0, untouched by the level's "p" of 1, 2, 3, and
    // the tile at x = 100 stays at 100.
    const BoardLayer& layer = data.Value().BoardLayers[0];
    EXPECT_EQ(layer.LayerPosition, SerializedVector3(0, 0, 0));
    EXPECT_EQ(layer.CellPositions, (std::vector<SerializedVector3>{{0, 0, 1}, {100, 0, 1}}));

    // A position with two numbers instead of three is refused, as is text that is not JSON. Both
    // come back as a failed result, not as an exception.
    EXPECT_FALSE(ConvertData::GetBoardData(R"({"l":[{"p":[0,0],"t":[]}]})", "old"));
    EXPECT_FALSE(ConvertData::GetBoardData("not json", "old"));
}

TEST(ConvertData, TileCountRepairs) {
    struct Case {
        std::vector<int> Before;
        RepairResult::Status Outcome;
        std::vector<int> After;
    };
    // The surplus is the remainder of the total divided by 3: 31 leaves 1, 32 leaves 2 and 30
    // leaves none. A layer can give it up only if it holds more tiles than that, so with 30 and 2
    // the top cannot lose two, and the layer below goes from 30 to 28.
    const std::vector<Case> cases = {
        {{27, 4}, RepairResult::Status::Repaired, {27, 3}},        // 31 tiles: the top loses one
        {{30, 2}, RepairResult::Status::Repaired, {28, 2}},        // 32 tiles: both from the layer below
        {{10, 1, 2}, RepairResult::Status::Repaired, {10, 1, 1}},  // 13 tiles: the top keeps one
        {{30}, RepairResult::Status::Unchanged, {30}},
        {{1}, RepairResult::Status::Unrepairable, {}},     // the only layer would be emptied
        {{1, 1}, RepairResult::Status::Unrepairable, {}},  // neither layer holds more than 2
    };
    for (const Case& c : cases) {
        RepairResult r = ConvertData::ReCheckBoardData(LevelWith(c.Before), 40);
        ASSERT_EQ(r.Outcome, c.Outcome) << testing::PrintToString(c.Before);
        // Only a repaired level has its tiles compared; the After lists of the unrepairable cases
        // are placeholders.
        if (c.Outcome == RepairResult::Status::Repaired) {
            EXPECT_EQ(Counts(r.Data), c.After);
        }
        if (c.Outcome == RepairResult::Status::Unrepairable) {
            EXPECT_NE(r.Message, "");
        }
    }
    // Text that cannot be parsed has an outcome of its own, apart from a level that was read but
    // cannot be repaired.
    EXPECT_EQ(ConvertData::ReCheckBoardData("{", 40).Outcome, RepairResult::Status::Unreadable);
}

TEST(ConvertData, EmptyLayersGoAndTheOthersKeepTheirOrder) {
    RepairResult r = ConvertData::ReCheckEmptyLayer(LevelWith({3, 0, 2, 0, 1}), 22);
    ASSERT_EQ(r.Outcome, RepairResult::Status::Repaired);
    EXPECT_EQ(Counts(r.Data), (std::vector<int>{3, 2, 1}));
    // The layers left are those built at z 0, 2 and 4, so the second one still has z 2: removal
    // closes the gaps in the list but does not renumber the positions.
    EXPECT_EQ(r.Data.BoardLayers[1].LayerPosition.z, 2);
    EXPECT_EQ(ConvertData::ReCheckEmptyLayer(LevelWith({3}), 22).Outcome, RepairResult::Status::Unchanged);
}

TEST(ConvertData, FolderRunsSkipMissingNumbersAndWriteNothingUnrepairable) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tessly_convert_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "old");
    // The unnamed stream closes its file at the end of the statement, so the content is on disk
    // before the converter reads it. This level has four tiles, one too many.
    std::ofstream(dir / "old" / "1.json")
        << R"({"l":[{"p":[0,0,0],"t":[[0,0,0],[100,0,0],[200,0,0],[0,0,1]]}]})";
    std::ofstream(dir / "old" / "3.json") << R"({"l":[{"p":[0,0,0],"t":[[0,0,0]]}]})";
    ConvertReport converted = ConvertData::ConvertFile((dir / "old").string(), 3, (dir / "new").string());
    EXPECT_EQ(converted.Written, 2);
    EXPECT_EQ(converted.Failed, 1);  // number 2 is missing
    ASSERT_TRUE(fs::exists(dir / "new" / "1.json"));

    // The repair runs in place on the converter's output. With level 3 as the one failure, the
    // missing number 2 is not counted here, though the conversion did count it.
    ConvertReport repaired = ConvertData::CheckLevelErrorCells((dir / "new").string(), 1, 3);
    EXPECT_EQ(repaired.Written, 1);
    EXPECT_EQ(repaired.Failed, 1);  // level 3 has a single tile
    // Reads the file back to show that the repair reached the disk: four tiles less the surplus
    // one leaves three.
    std::ifstream in(dir / "new" / "1.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto data = ParseBoardData(text, "1");
    ASSERT_TRUE(data) << data.Error();
    EXPECT_EQ(Counts(data.Value()), (std::vector<int>{3}));
    fs::remove_all(dir);
}

// The level editor: placing and removing on the selected layer, what saving refuses and
// why, save and load round trips, the game reading what the editor wrote, and the screen's
// pointer path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "board/CoverGraph.h"
#include "board/MapBuilder.h"
#include "editor/EditorScreen.h"
#include "editor/MapCreator.h"
#include "editor/MapEditorModel.h"
#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "framework/TextLoader.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::MapEditor;
namespace fs = std::filesystem;

namespace {

// Turns a column and row into world units with the unshifted grid's steps, 128 across and 140 up:
// At(1, 1) is (128, 140). Tests on a half-shifted layer go through GridPosition instead.
engine::Vec3 At(float col, float row) {
    return {col * 128, row * 140, 0};
}

// A scratch folder named after the running test, so it must be created inside a test body:
// current_test_info() is null elsewhere.
struct TempRoot {
    fs::path dir;
    TempRoot() {
        dir =
            fs::temp_directory_path() /
            ("tessly-editor-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed never reached the destructor. Its leftover files would break the
        // checks that a refused save wrote nothing.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempRoot() { fs::remove_all(dir); }
};

// Levels are compared as their written text, which covers whatever WriteRecord writes and shows
// both sides when they differ.
std::string Text(const BoardData& data) {
    return engine::WriteRecord(data);
}

}  // namespace

TEST(EditorModel, PlacesAndRemovesOnTheSelectedLayerOnly) {
    MapEditorModel m;
    EXPECT_FALSE(m.PlaceCell(At(0, 0))) << "no layer selected yet";
    m.OnChangeLayer(0, 0, 0);
    EXPECT_TRUE(m.PlaceCell(At(0, 0)));
    EXPECT_FALSE(m.PlaceCell(At(0, 0))) << "the place is taken on this layer";
    m.OnChangeLayer(1, 0, 0);
    EXPECT_TRUE(m.PlaceCell(At(0, 0))) << "a tile of another layer does not block";
    // Layer 1 has a tile at (0, 0) but none at (1, 0), so there is nothing to remove.
    EXPECT_FALSE(m.RemoveCell(At(1, 0)));
    EXPECT_TRUE(m.RemoveCell(At(0, 0)));
    EXPECT_EQ(m.CellCount(1), 0u);
    EXPECT_EQ(m.CellCount(0), 1u) << "the other layer's tile stays";

    // Layers stay in z order whatever order they are made in; deleting takes their tiles.
    m.OnChangeLayer(3, 0, 0);
    // The layers were made in the order 0, 1, 3, 2, so index 2 holds Z 2 only if the new layer was
    // put in before 3.
    m.OnChangeLayer(2, 0, 0);
    ASSERT_EQ(m.Layers().size(), 4u);
    EXPECT_EQ(m.Layers()[2].Z, 2);
    m.OnChangeLayer(0, 0, 0);
    // The last tile left is on layer 0, so deleting that layer empties the map. A second delete
    // finds no such layer and returns false.
    EXPECT_TRUE(m.OnDeleteLayer(0));
    EXPECT_TRUE(m.Cells().empty());
    EXPECT_FALSE(m.OnDeleteLayer(0));
}

TEST(EditorModel, GridPositionPicksTheTileUnderThePointer) {
    struct Case {
        float offX, offY, px, py, cx, cy;
    } cases[] = {
        {0, 0, 60, 0, 0, 0}, {0, 0, 70, 0, 128, 0},        {0, 0, -70, -75, -128, -140},
        {0, 0, 0, 69, 0, 0}, {0.5f, 0.5f, 10, 10, 64, 70}, {0.5f, 0, -10, 0, -64, 0},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps one offset from reaching the next.
        MapEditorModel m;
        m.ChangeCellOffset(c.offX, c.offY);
        engine::Vec3 g = m.GridPosition({c.px, c.py});
        EXPECT_FLOAT_EQ(g.x, c.cx) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(g.y, c.cy) << c.px << "," << c.py;
    }
}

TEST(EditorModel, SaveRefusesAnInvalidMapAndSaysWhy) {
    TempRoot root;
    MapEditorModel m;
    m.OnChangeLevel(5);
    EditorResult r = m.SaveMap(root.dir);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Message.find("no tiles"), std::string::npos) << r.Message;

    m.OnChangeLayer(0, 0, 0);
    for (int i = -3; i <= 3; ++i) m.PlaceCell(At(float(i), 0));  // 7 tiles
    m.OnChangeLayer(1, 0, 0);                                    // stays empty
    r = m.SaveMap(root.dir);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Message.find("7 tiles is not a multiple of 3"), std::string::npos) << r.Message;
    // A refused save must leave no file. No version was chosen here, so the path also relies on a
    // new model starting at version 1.
    EXPECT_FALSE(fs::exists(root.dir / "LevelData/Version_1/5.json"));

    // A tile beyond the board area is refused when it is placed, saying why.
    m.PlaceCell(At(0, 1));
    std::string why;
    EXPECT_FALSE(m.PlaceCell(At(0, 5), &why));
    EXPECT_NE(why.find("outside the board area"), std::string::npos) << why;
    // Layer 0 has 7 tiles and this is the second on layer 1. Nine is a multiple of 3, so the count
    // is no reason for the next refusal.
    m.PlaceCell(At(1, 0));
    // A layer moved out of the area afterwards is still caught at save.
    m.ShiftMap(0, 500);
    r = m.SaveMap(root.dir);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Message.find("outside the board area"), std::string::npos) << r.Message;
    m.ShiftMap(0, -500);
    m.RemoveCell(At(1, 0));
    m.OnChangeLayer(2, 0, 0);  // another empty layer: left out of the file
    m.PlaceCell(At(1, 1));
    m.OnChangeLayer(4, 0, 0);
    r = m.SaveMap(root.dir);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_TRUE(fs::exists(root.dir / "LevelData/Version_1/5.json"));
    EXPECT_FALSE(fs::exists(root.dir / "LevelData/Version_1/5.json.tmp"));
    // Layer 0 holds 7 tiles and layers 1 and 2 one each, 9 in all. Layer 4 has none, so three of
    // the four layers are written.
    EXPECT_EQ(m.BuildBoardData().BoardLayers.size(), 3u);
}

TEST(EditorModel, SaveAndLoadGiveBackTheSameLevel) {
    TempRoot root;
    MapEditorModel m;
    m.OnChangeLevel(12);
    m.OnChangeVersion(3);
    m.OnChangeLayer(0, 0, 0);
    for (int i = -1; i <= 1; ++i) m.PlaceCell(At(float(i), 0));
    m.OnChangeLayer(1, 0, 0);
    m.ChangeCellOffset(0.5f, 0.5f);
    // With the half-step offset these three pointers give (64, 70), (-64, 70) and (64, -70): three
    // separate tiles, which bring the level to 6.
    m.PlaceCell(m.GridPosition({10, 10}));
    m.PlaceCell(m.GridPosition({-10, 10}));
    m.PlaceCell(m.GridPosition({10, -10}));
    // Takes the map off the plain grid steps, so the comparison after loading covers shifted
    // positions too.
    m.ShiftMap(50, -50);
    ASSERT_TRUE(m.SaveMap(root.dir).Ok);

    MapEditorModel loaded;
    loaded.OnChangeLevel(12);
    loaded.OnChangeVersion(3);
    EditorResult r = loaded.LoadMap(root.dir);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_FALSE(loaded.IsLoadedDefaultData());
    EXPECT_EQ(Text(loaded.BuildBoardData()), Text(m.BuildBoardData()));
    EXPECT_EQ(loaded.CurrentLayerZ(), 1) << "the top layer is selected after a load";

    // A level with no versioned file comes from the default folder.
    loaded.OnChangeVersion(0);
    // Version 0 writes to LevelDataDefault. This has to come before the load of version 7, which
    // has no file of its own and falls back to this one.
    ASSERT_TRUE(loaded.SaveMap(root.dir).Ok);
    MapEditorModel fallback;
    fallback.OnChangeLevel(12);
    fallback.OnChangeVersion(7);
    ASSERT_TRUE(fallback.LoadMap(root.dir).Ok);
    EXPECT_TRUE(fallback.IsLoadedDefaultData());
    EXPECT_EQ(Text(fallback.BuildBoardData()), Text(m.BuildBoardData()));

    // A damaged file is reported and the map on screen is kept.
    std::ofstream(root.dir / "LevelDataDefault/12.json") << "{\"BoardLayers\": [";
    // Version 0 reads the damaged default file directly. The 6 tiles expected below are those of
    // the earlier successful load.
    fallback.OnChangeVersion(0);
    r = fallback.LoadMap(root.dir);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Message.find("not loaded"), std::string::npos);
    EXPECT_EQ(fallback.Cells().size(), 6u);
}

TEST(EditorModel, ShippedLevelsSurviveALoadAndSave) {
    TempRoot root;
    for (int level : {1, 57, 300}) {
        MapEditorModel m;
        m.OnChangeLevel(level);
        m.OnChangeVersion(0);
        ASSERT_TRUE(m.LoadMap(TESSLY_ASSETS_DIR).Ok) << level;
        // The shipped file is parsed and written again before comparing, so differences in spacing
        // or number format do not count, while lost or changed data does.
        auto shipped = ParseBoardData(
            *MakeFolderTextLoader(TESSLY_ASSETS_DIR)("LevelDataDefault/" + std::to_string(level)), "shipped");
        ASSERT_TRUE(shipped);
        EXPECT_EQ(Text(m.BuildBoardData()), Text(shipped.Value())) << level;
        // Saves into the scratch folder, so the shipped levels are not overwritten.
        ASSERT_TRUE(m.SaveMap(root.dir).Ok) << level;
    }
}

TEST(EditorModel, TheGameBuildsTheBoardTheEditorSaved) {
    TempRoot root;
    MapEditorModel m;
    m.OnChangeLevel(4);
    m.OnChangeVersion(2);
    m.OnChangeLayer(0, 0, 0);
    m.PlaceCell(At(1, 1));
    m.PlaceCell(At(0, 0));
    m.PlaceCell(At(-1, 0));
    m.OnChangeLayer(1, 0, 0);
    m.ChangeCellOffset(0.5f, 0.5f);
    m.PlaceCell(m.GridPosition({10, 10}));  // covers (0, 0) and (1, 1)
    // Snaps to (-192, -210), and the next line to (-192, 210). Neither overlaps a tile of layer 0;
    // they bring the level to 6 tiles, a count that can be saved.
    m.PlaceCell(m.GridPosition({-200, -200}));
    m.PlaceCell(m.GridPosition({-200, 200}));
    ASSERT_TRUE(m.SaveMap(root.dir).Ok);

    const BoardData data = m.BuildBoardData();
    EXPECT_EQ(data.BoardLayers[0].CellPositions[0], SerializedVector3(100, 100, 0))
        << "(128, 140) is (100, 100)";

    MapBuilder builder(MakeFolderTextLoader(root.dir.string()));
    auto built = builder.BuildMapWithNewData(4, 2);
    ASSERT_TRUE(built) << built.Error();
    EXPECT_EQ(builder.MaxItem, 6);
    EXPECT_EQ(builder.LoadedPath, "LevelData/Version_2/4");
    const MapCellLayers& layers = built.Value();
    ASSERT_EQ(layers.size(), 2u);
    const CoverGraph cover(layers);
    // Cells keep the order they were placed in: layers[0][0] is the tile at (1, 1), layers[0][1]
    // the one at (0, 0), and layers[1][0] the tile lying over both.
    EXPECT_TRUE(cover.IsCovered(layers[0][0]->ID));
    EXPECT_TRUE(cover.IsCovered(layers[0][1]->ID));
    EXPECT_TRUE(cover.IsFree(layers[1][0]->ID));
}

TEST(EditorScreen, LeftPlacesRightRemovesAndThePanelBlocksThePointer) {
    TempRoot root;
    engine::EngineOptions o;
    o.headless = true;
    o.assetRoots = {TESSLY_ASSETS_DIR};
    engine::Engine e(o);
    MapCreator& creator = CreateEditorScreen(e, e.PersistentRoot(), root.dir);
    creator.SetEcho(nullptr);
    creator.Model().OnChangeLayer(0, 0, 0);
    e.Advance(0.05);

    // The grid's centre is the edit area's centre.
    const engine::Vec2 centre = creator.EditArea()->WorldPosition();
    // Slightly off the centre of tile (1, 1), by 2 and 5 units, so the placed tile must snap to
    // (128, 140).
    const engine::Vec2 onTile{centre.x + 130, centre.y + 135};
    e.GetInput().PointerMove(onTile);
    e.Advance(0.05);
    ASSERT_NE(creator.Preview(), nullptr);
    EXPECT_TRUE(creator.Preview()->ActiveInHierarchy());
    EXPECT_EQ(creator.Preview()->GetImage()->color, MapCreator::PREVIEW_TINT);

    // The tile is expected straight after the press and release, with no Advance between. The
    // right button below is queued and takes effect in the next Advance.
    e.GetInput().PointerDown(onTile);
    e.GetInput().PointerUp(onTile);
    ASSERT_EQ(creator.Model().Cells().size(), 1u);
    EXPECT_FLOAT_EQ(creator.Model().Cells()[0].Position.x, 128);
    EXPECT_FLOAT_EQ(creator.Model().Cells()[0].Position.y, 140);

    // Layers below the selected one are half transparent, those above hidden.
    creator.Model().OnChangeLayer(1, 0, 0);
    creator.Model().OnChangeLayer(2, 0, 0);
    // Going back to layer 1 leaves one layer below the selection and one above it.
    creator.Model().OnChangeLayer(1, 0, 0);
    e.Advance(0.05);
    EXPECT_FLOAT_EQ(creator.LayerNode(0)->opacity, 0.5f);
    EXPECT_TRUE(creator.LayerNode(1)->ActiveInHierarchy());
    EXPECT_FALSE(creator.LayerNode(2)->ActiveInHierarchy());
    // Removing works on the selected layer, and the tile is on layer 0.
    creator.Model().OnChangeLayer(0, 0, 0);
    e.Advance(0.05);

    creator.QueueRightButton(onTile);
    e.Advance(0.05);
    EXPECT_TRUE(creator.Model().Cells().empty());

    // A press on the panel places nothing.
    const engine::Vec2 onPanel{0, -900};
    e.GetInput().PointerDown(onPanel);
    e.GetInput().PointerUp(onPanel);
    // Calls the handler directly as well, since its result tells a refused press from one that was
    // never delivered.
    EXPECT_FALSE(creator.OnLeftButton(onPanel));
    EXPECT_TRUE(creator.Model().Cells().empty());
}

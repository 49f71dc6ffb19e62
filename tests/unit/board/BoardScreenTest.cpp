// The board on screen: tiles from the pool in layer order with their shadows, the holder
// slots, a tap through the real hit test (press growth, click sound and vibration, shadow
// fade of the tile below, flight into the holder), a triple's timing, win and loss reported
// to the level controller, and a level that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BoardScreenFixture.h"
#include "board/MapController.h"
#include "board/TextureStoreController.h"
#include "board/TileController.h"
#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"

using namespace Brivane::Tessly;

using namespace Brivane::Tessly::Testing;

TEST_F(BoardScreen, SetUpBuildsPooledTilesInLayerOrderWithShadowsAndSlots) {
    EXPECT_EQ(level.State, GameState::Playing);
    engine::Node* items = e->SceneRoot()->FindDeep("BoardItem");
    ASSERT_EQ(items->ChildCount(), 2u);
    EXPECT_EQ(items->Child(0).Name(), "UI_Layer_0");
    EXPECT_EQ(items->Child(0).ChildCount(), 9u);
    EXPECT_EQ(items->Child(1).ChildCount(), 3u);
    EXPECT_EQ(map->Tile(10)->GetNode().Parent(), &items->Child(1)) << "the upper layer is drawn later";
    EXPECT_FLOAT_EQ(ShadowAlpha(0), TileController::COLOR_SHADOWED.a);
    EXPECT_FLOAT_EQ(ShadowAlpha(3), 0.0f);
    EXPECT_EQ(map->Tile(0)->CurrentState(), TileState::SHADOWNED);

    const auto& slots = map->ListItemHolderPos();
    ASSERT_EQ(slots.size(), 7u);
    for (int i = 1; i < 7; ++i) EXPECT_FLOAT_EQ(slots[i].x - slots[i - 1].x, 128);
    EXPECT_EQ(map->ListItemPopPos().size(), 3u);

    // A second set-up takes the same tile objects back from the pool.
    std::set<engine::Node*> first;
    for (int id = 0; id < 12; ++id) first.insert(&map->Tile(id)->GetNode());
    ASSERT_TRUE(map->InitMap());
    for (int id = 0; id < 12; ++id) EXPECT_TRUE(first.count(&map->Tile(id)->GetNode())) << id;
}

TEST_F(BoardScreen, TapGrowsSoundsFreesTheTileBelowAndFliesToTheHolder) {
    map->Tile(0)->OnPointerDown();  // covered by cell 9: nothing happens
    EXPECT_EQ(map->Tile(0)->CurrentState(), TileState::SHADOWNED);
    EXPECT_FLOAT_EQ(map->Tile(0)->GetNode().scale.x, TileController::VECTOR_COVERED.x) << "no press growth";
    EXPECT_EQ(Sounds("event:/SFX/item_click"), 0);

    e->GetInput().PointerDown(Centre(9));
    e->Advance(0.3);
    EXPECT_EQ(map->Tile(9)->CurrentState(), TileState::SELECTED);
    EXPECT_NEAR(map->Tile(9)->GetNode().scale.x, 1.2f, 0.02f);
    e->GetInput().PointerUp(Centre(9));
    EXPECT_EQ(map->Tile(9)->CurrentState(), TileState::MOVING);
    EXPECT_EQ(Sounds("event:/SFX/item_click"), 1);
    EXPECT_EQ(vibrations, 1);
    // The tile below is free from the tap on; its shadow fades over 0.3 s.
    EXPECT_EQ(map->Tile(0)->CurrentState(), TileState::NORMAL);
    e->Advance(0.15);
    EXPECT_GT(ShadowAlpha(0), 0.05f);
    EXPECT_LT(ShadowAlpha(0), 0.45f);
    e->Advance(0.4);
    EXPECT_FLOAT_EQ(ShadowAlpha(0), 0.0f);
    EXPECT_FLOAT_EQ(map->Tile(0)->GetNode().scale.x, 1.0f) << "a freed tile grows back to full size";
    EXPECT_EQ(map->Tile(9)->CurrentState(), TileState::REMOVE);
    const engine::Vec2 slot = map->Tile(9)->GetNode().position;
    EXPECT_NEAR(slot.x, map->ListItemHolderPos()[0].x, 0.01f);
    EXPECT_NEAR(slot.y, map->ListItemHolderPos()[0].y, 0.01f);
}

TEST_F(BoardScreen, TripleShowsItsEffectAtHalfASecondAndLeavesAtPointSeven) {
    Deal({1, 2, 3, 4, 4, 1, 2, 3, 4, 0, 0, 0});
    Tap(9);
    Tap(10);
    Tap(11);
    EXPECT_EQ(map->Model().TileCompletedCount(), 3);
    engine::Node* vfx = e->SceneRoot()->FindDeep("BoardVFX");
    engine::Node* matched = &map->Tile(11)->GetNode();
    e->Advance(0.45);
    EXPECT_EQ(vfx->ChildCount(), 0u);
    EXPECT_EQ(Sounds("event:/SFX/item_take"), 0);
    EXPECT_TRUE(matched->ActiveInHierarchy());
    e->Advance(0.1);
    EXPECT_GE(vfx->ChildCount(), 1u);
    EXPECT_EQ(Sounds("event:/SFX/item_take"), 1);
    e->Advance(0.2);
    EXPECT_FALSE(matched->ActiveInHierarchy()) << "back in the pool";
    EXPECT_EQ(map->Tile(11), nullptr);
    EXPECT_EQ(level.Wins, 0);
}

TEST_F(BoardScreen, WinIsReportedAtTheLastTapAndLossAtTheSeventhTile) {
    Deal({1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0});
    for (int cell : {9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7}) {
        Tap(cell);
        e->Advance(0.6);
    }
    EXPECT_EQ(level.Wins, 0);
    Tap(8);
    EXPECT_EQ(level.Wins, 1) << "decided before the last tile lands";
    EXPECT_EQ(level.Losses, 0);

    ASSERT_TRUE(map->InitMap());
    Deal({0, 1, 2, 3, 0, 1, 2, 3, 3, 0, 1, 2});
    for (int cell : {9, 10, 11, 0, 1, 2}) {
        Tap(cell);
        e->Advance(0.6);
    }
    EXPECT_EQ(level.Losses, 0);
    EXPECT_EQ(map->Model().ListItemOnHolder().size(), 6u);
    Tap(3);
    EXPECT_EQ(level.Losses, 1);
    EXPECT_EQ(map->Model().ListItemOnHolder().size(), 7u);
    Tap(4);  // the level is over: the tap is ignored
    EXPECT_EQ(map->Tile(4)->CurrentState(), TileState::NORMAL);
}

TEST_F(BoardScreen, ALevelThatCannotBeReadLeavesAnEmptyBoardAndSaysWhy) {
    map->SetTextLoader(Testing::MemoryLoader({{"Config/Level", kList}}));
    std::string error;
    EXPECT_FALSE(map->InitMap(&error));
    EXPECT_NE(error.find("LevelDataDefault/1"), std::string::npos) << error;
    EXPECT_EQ(level.State, GameState::Init);
    EXPECT_FALSE(map->IsReady());
    EXPECT_EQ(e->SceneRoot()->FindDeep("BoardItem")->ChildCount(), 0u);
}

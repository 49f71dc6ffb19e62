// The boosters and golden tiles on screen: Undo's flight back and the cover it restores, Pop's
// stacks drawn 20 units higher, the shuffle's Waiting second and return, auto-select through
// its display, and a golden overlay wearing away tap by tap and flying to the counter.
#include <gtest/gtest.h>

#include "BoardScreenFixture.h"
#include "board/BoardAutoSelectedTiles.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"

using namespace Brivane;
using namespace Brivane::Tessly;
using namespace Brivane::Tessly::Testing;

namespace {

class BoardBoostersScreen : public BoardScreen {
  protected:
    void SetUp() override {
        BoardScreen::SetUp();
        if (HasFatalFailure()) return;
        // Cells 9, 10, 11 lie on 0, 1, 2; no two of these pictures make a triple by accident.
        Deal({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    }
    engine::Vec2 Pos(int cell) { return map->Tile(cell)->GetNode().position; }
    std::string GoldPicture(int cell) {
        engine::Node* gold = map->Tile(cell)->GoldIcon();
        return gold && gold->ActiveSelf() ? gold->GetImage()->texture : "";
    }
};

}  // namespace

TEST_F(BoardBoostersScreen, UndoFliesBackAndCoversAgainPopStacksHigherAndBlocksUndo) {
    Tap(9);
    e->Advance(0.6);
    EXPECT_EQ(map->Tile(0)->CurrentState(), TileState::NORMAL);
    ASSERT_TRUE(map->UndoMoveTile());
    e->Advance(0.25);
    EXPECT_EQ(map->Tile(9)->CurrentState(), TileState::REMOVE) << "not pressable on its way back";
    EXPECT_EQ(map->Tile(9)->GetNode().Parent(), map->Tile(9)->Layer());
    e->Advance(0.6);
    EXPECT_NEAR(Pos(9).x, map->Tile(9)->GetOriginalPosition().x, 0.01f);
    EXPECT_NEAR(Pos(9).y, map->Tile(9)->GetOriginalPosition().y, 0.01f);
    EXPECT_EQ(map->Tile(9)->CurrentState(), TileState::NORMAL);
    EXPECT_EQ(map->Tile(0)->CurrentState(), TileState::SHADOWNED);
    EXPECT_FLOAT_EQ(ShadowAlpha(0), TileController::COLOR_SHADOWED.a);
    EXPECT_FALSE(map->UndoMoveTile()) << "nothing left to undo";

    // Undo is refused unless the level is Playing.
    Tap(3);
    level.State = GameState::Waiting;
    EXPECT_FALSE(map->UndoMoveTile());
    level.State = GameState::Playing;

    // Pop: the holder tile goes to pop slot 0; a second pop lays the next one 20 units higher on it.
    ASSERT_TRUE(map->PopTile());
    EXPECT_FALSE(map->UndoMoveTile()) << "a pop clears the Undo record";
    e->Advance(0.6);
    const engine::Vec2 slot0 = map->ListItemPopPos()[0].xy();
    EXPECT_NEAR(Pos(3).x, slot0.x, 0.01f);
    EXPECT_NEAR(Pos(3).y, slot0.y, 0.01f);
    Tap(4);
    e->Advance(0.2);
    ASSERT_TRUE(map->PopTile());
    e->Advance(0.6);
    EXPECT_NEAR(Pos(4).y, slot0.y + 20, 0.01f);
    EXPECT_EQ(map->Tile(3)->CurrentState(), TileState::SHADOWNED) << "covered by the tile on it";
    EXPECT_EQ(map->Tile(4)->CurrentState(), TileState::NORMAL);
    EXPECT_TRUE(map->Model().ListItemOnHolder().empty());
    EXPECT_FALSE(map->PopTile());
}

TEST_F(BoardBoostersScreen, ShuffleHoldsWaitingForASecondAndPutsEveryTileBack) {
    Tap(9);
    e->Advance(0.6);
    std::vector<engine::Vec2> before;
    std::multiset<int> pictures;
    for (int id : map->Model().ListTileAvailable()) {
        before.push_back(Pos(id));
        pictures.insert(map->Tile(id)->TileID());
    }
    map->ShuffleMap();
    EXPECT_EQ(level.State, GameState::Waiting);
    e->Advance(0.45);
    const engine::Vec2 centre = map->GetCenterAnchorPos();
    float spread = 0;
    for (int id : map->Model().ListTileAvailable()) spread = std::max(spread, (Pos(id) - centre).Length());
    EXPECT_LT(spread, 5.0f) << "gathered in the centre";
    EXPECT_EQ(level.State, GameState::Waiting);
    e->Advance(0.6);
    EXPECT_EQ(level.State, GameState::Playing);
    e->Advance(0.2);
    std::multiset<int> after;
    const auto& board = map->Model().ListTileAvailable();
    for (std::size_t k = 0; k < board.size(); ++k) {
        EXPECT_NEAR((Pos(board[k]) - before[k]).Length(), 0, 0.01f) << board[k];
        after.insert(map->Tile(board[k])->TileID());
        EXPECT_EQ(map->Tile(board[k])->GetNode().Find("Icon")->GetImage()->texture,
                  map->GetTileSprite(map->Tile(board[k])->TileID()));
    }
    EXPECT_EQ(after, pictures);
    EXPECT_EQ(map->Tile(9)->TileID(), 9) << "the holder's tile keeps its picture";
    EXPECT_EQ(map->Tile(0)->CurrentState(), TileState::NORMAL);
    EXPECT_EQ(map->Tile(1)->CurrentState(), TileState::SHADOWNED) << "covered states do not change";
}

TEST_F(BoardBoostersScreen, AutoSelectTakesACoveredTwinThroughItsDisplayAndWearsNoGold) {
    Deal({20, 1, 1, 20, 20, 5, 6, 7, 1, 9, 10, 11});
    map->Tile(6)->UpdateGoldTiles();
    Tap(3);
    Tap(4);  // holder [A, A]; the third A lies covered under cell 9
    EXPECT_EQ(map->Tile(6)->GoldenTileLevel(), 1);
    e->Advance(0.6);
    ASSERT_TRUE(map->AutoSelectTiles());
    EXPECT_EQ(level.State, GameState::Waiting);
    EXPECT_EQ(map->AutoSelectedTiles()->TileCount(), 1);
    e->Advance(0.3);
    EXPECT_EQ(map->Tile(0)->GetNode().Parent(), &map->AutoSelectedTiles()->GetNode());
    e->Advance(0.3);
    EXPECT_EQ(map->Model().TileCompletedCount(), 3);
    EXPECT_EQ(map->Tile(6)->GoldenTileLevel(), 1) << "auto-selected tiles wear no overlay";
    e->Advance(0.5);
    EXPECT_EQ(level.State, GameState::Playing);

    // Six different pictures held and one slot free: a pair is needed, so it is refused.
    for (int cell : {5, 7, 9, 10, 11, 1}) {
        Tap(cell);
        e->Advance(0.6);
    }
    level.State = GameState::Playing;
    ASSERT_EQ(map->Model().ListItemOnHolder().size(), 6u);
    EXPECT_FALSE(map->AutoSelectTiles());
    EXPECT_EQ(level.State, GameState::Playing);
    EXPECT_EQ(map->Model().ListItemOnHolder().size(), 6u);
    // The extra slot makes room for it.
    map->AddExtraSlotHolder();
    EXPECT_EQ(map->ListItemHolderPos().size(), 8u);
    EXPECT_FLOAT_EQ(map->ListItemHolderPos()[7].x - map->ListItemHolderPos()[6].x, 128);
    EXPECT_TRUE(map->AutoSelectTiles());
    e->Advance(1.1);
    EXPECT_EQ(map->Model().TileCompletedCount(), 6) << "cells 2 and 8 complete the 1s";
}

TEST_F(BoardBoostersScreen, AGoldenOverlayWearsAwayOnlyWhileFreeAndFliesToTheCounterAtItsLastStage) {
    int collected = 0;
    S().Bus().RegisterListener(BVEventInGame::ON_CHANGE_GOLDEN_VALUE,
                               EventHandler::Free(&collected, [&](const EventParam&) { ++collected; }));
    map->Tile(6)->UpdateGoldTiles();  // free
    map->Tile(0)->UpdateGoldTiles();  // covered by cell 9
    EXPECT_EQ(GoldPicture(6), "Textures/Golden/gold_0");

    Tap(3);
    EXPECT_EQ(GoldPicture(6), "Textures/Golden/gold_1");
    EXPECT_EQ(GoldPicture(0), "Textures/Golden/gold_0") << "no wear while covered";
    Tap(9);  // frees cell 0, after the overlays have reacted
    EXPECT_EQ(GoldPicture(6), "Textures/Golden/gold_2");
    EXPECT_EQ(GoldPicture(0), "Textures/Golden/gold_0");
    Tap(4);
    EXPECT_EQ(GoldPicture(6), "Textures/Golden/gold_3");
    EXPECT_EQ(map->Tile(6)->GoldenTileLevel(), 0);
    EXPECT_EQ(GoldPicture(0), "Textures/Golden/gold_1");
    Tap(5);  // the fourth tap: cell 6's overlay is lost
    EXPECT_FALSE(map->Tile(6)->IsGoldenItem());
    EXPECT_EQ(GoldPicture(6), "");
    EXPECT_EQ(GoldPicture(0), "Textures/Golden/gold_2");
    Tap(7);
    EXPECT_EQ(GoldPicture(0), "Textures/Golden/gold_3");

    // Tapped at its last stage, cell 0 still sends its overlay.
    e->Advance(0.6);  // cell 9 has flown off it
    Tap(0);
    EXPECT_TRUE(map->Tile(0)->GoldenItemSelected());
    EXPECT_EQ(collected, 0);
    e->Advance(0.55);
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(map->Tile(0)->GoldIcon()->ActiveSelf());
    // Undo does not give it back, and a tile sent once sends nothing more.
    ASSERT_TRUE(map->UndoMoveTile());
    e->Advance(0.6);
    EXPECT_FALSE(map->Tile(0)->GoldIcon()->ActiveSelf());
    Tap(0);
    e->Advance(0.6);
    EXPECT_EQ(collected, 1);
}

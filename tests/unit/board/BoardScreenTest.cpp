// The board on screen: tiles from the pool in layer order with their shadows, the holder
// slots, a tap through the real hit test (press growth, click sound and vibration, shadow
// fade of the tile below, flight into the holder), a triple's timing, win and loss reported
// to the level controller, and a level that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BoardTestSupport.h"
#include "board/MapController.h"
#include "board/TextureStoreController.h"
#include "board/TileController.h"
#include "engine/Engine.h"

using namespace Brivane::Tessly;

namespace {

class FakeLevel : public IMainGameController {
  public:
    void ChangeGameState(GameState s) override { State = s; }
    bool IsPlayingGame() const override { return State == GameState::Playing; }
    void OnWinGame() override { ++Wins; }
    void OnLoseGame() override {
        ++Losses;
        State = GameState::GameOver;
    }
    void DisableTutorialGameplay() override {}
    TutorialState GetTutorialState() const override { return TutorialState::None; }
    void ShowTutorialBoosterIfMetRequirement(int) override {}
    GameState State = GameState::Init;
    int Wins = 0, Losses = 0;
};

// Nine tiles in a 3 x 3 grid, and three more lying exactly on the first row (cells 9, 10, 11
// cover cells 0, 1, 2).
const std::string kLevel = Testing::LevelJson(
    {{{-100, -100}, {0, -100}, {100, -100}, {-100, 0}, {0, 0}, {100, 0}, {-100, 100}, {0, 100}, {100, 100}},
     {{-100, -100}, {0, -100}, {100, -100}}});
const std::string kList = R"([{"ID": 1, "Difficulty": 4}])";

class BoardScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        e = std::make_unique<engine::Engine>(o);
        std::string err;
        ASSERT_TRUE(e->Init(&err)) << err;
        e->Scenes().Register(3, "MainGame", [this](engine::Node& root) {
            engine::Node& screen = root.AddChild(e->Res().Instantiate("Prefabs/MainGame"));
            engine::Node* board = screen.FindDeep("Board");
            board->AddBehaviour<TextureStoreController>();
            board->AddBehaviour<MapController>();
        });
        e->Scenes().LoadScene(3);
        e->Step(0);
        map = e->SceneRoot()->GetBehaviourInChildren<MapController>();
        ASSERT_NE(map, nullptr);
        map->SetGameController(&level);
        map->SetTextLoader(Testing::MemoryLoader({{"Config/Level", kList}, {"LevelDataDefault/1", kLevel}}));
        map->SetContextProvider([] {
            BoardContext c;
            c.ListTileID = {0, 1, 2, 3, 4, 5, 6, 7};
            return c;
        });
        std::string error;
        ASSERT_TRUE(map->InitMap(&error)) << error;
    }
    // Pictures by cell, so a test knows which taps make triples.
    void Deal(const std::vector<int>& pictures) {
        for (int id = 0; id < static_cast<int>(pictures.size()); ++id)
            map->Tile(id)->UpdateTileID(pictures[id]);
    }
    engine::Vec2 Centre(int cell) { return map->Tile(cell)->GetNode().WorldPosition(); }
    void Tap(int cell) {
        e->GetInput().PointerDown(Centre(cell));
        e->GetInput().PointerUp(Centre(cell));
    }
    float ShadowAlpha(int cell) { return map->Tile(cell)->GetNode().Find("Shadow")->GetImage()->color.a; }
    int Sounds(const std::string& path) {
        const auto& r = e->GetAudio().Recent();
        return static_cast<int>(std::count(r.begin(), r.end(), path));
    }

    std::unique_ptr<engine::Engine> e;
    MapController* map = nullptr;
    FakeLevel level;
};

}  // namespace

TEST_F(BoardScreen, SetUpBuildsPooledTilesInLayerOrderWithShadowsAndSlots) {
    EXPECT_EQ(level.State, GameState::Playing);
    engine::Node* items = e->SceneRoot()->FindDeep("BoardItem");
    ASSERT_EQ(items->ChildCount(), 2u);
    EXPECT_EQ(items->Child(0).Name(), "UI_Layer_0");
    EXPECT_EQ(items->Child(0).ChildCount(), 9u);
    EXPECT_EQ(items->Child(1).ChildCount(), 3u);
    EXPECT_EQ(map->Tile(10)->GetNode().Parent(), &items->Child(1)) << "the upper layer is drawn later";
    EXPECT_FLOAT_EQ(ShadowAlpha(0), 0.5f);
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
    EXPECT_FLOAT_EQ(map->Tile(0)->GetNode().scale.x, 1.0f);
    EXPECT_EQ(Sounds("event:/SFX/item_click"), 0);

    e->GetInput().PointerDown(Centre(9));
    e->Advance(0.3);
    EXPECT_EQ(map->Tile(9)->CurrentState(), TileState::SELECTED);
    EXPECT_NEAR(map->Tile(9)->GetNode().scale.x, 1.2f, 0.02f);
    e->GetInput().PointerUp(Centre(9));
    EXPECT_EQ(map->Tile(9)->CurrentState(), TileState::MOVING);
    EXPECT_EQ(Sounds("event:/SFX/item_click"), 1);
    EXPECT_EQ(map->Vibrations(), 1);
    // The tile below is free from the tap on; its shadow fades over 0.3 s.
    EXPECT_EQ(map->Tile(0)->CurrentState(), TileState::NORMAL);
    e->Advance(0.15);
    EXPECT_GT(ShadowAlpha(0), 0.05f);
    EXPECT_LT(ShadowAlpha(0), 0.45f);
    e->Advance(0.4);
    EXPECT_FLOAT_EQ(ShadowAlpha(0), 0.0f);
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

// The board on screen for tests: the session's headless engine with the level scene, a
// 12-tile level (a 3 x 3 grid and three tiles lying on its first row) and a stand-in level
// controller.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "BoardTestSupport.h"
#include "board/MapController.h"
#include "board/TextureStoreController.h"
#include "board/TileController.h"
#include "engine/EngineCore.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "framework/SoundManager.h"
#include "support/SessionFixture.h"

namespace Brivane::Tessly::Testing {

using namespace Brivane::Tessly;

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

class BoardScreen : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        if (HasFatalFailure()) return;
        e = &E();
        // The board's sounds go through the sound manager to this engine's audio.
        S().Sound().SetAudio(&e->GetAudio());
        e->Scenes().Register(3, "MainGame", [this](engine::Node& root) {
            engine::Node& screen = root.AddChild(e->Res().Instantiate("Prefabs/MainGame"));
            engine::Node* board = screen.FindDeep("Board");
            board->AddBehaviour<TextureStoreController>();
            board->AddBehaviour<MapController>(S().Sound(), S().Bus());
        });
        e->Scenes().LoadScene(3);
        e->Step(0);
        map = e->SceneRoot()->GetBehaviourInChildren<MapController>();
        ASSERT_NE(map, nullptr);
        map->SetGameController(&level);
        map->SetTextLoader(Testing::MemoryLoader({{"Config/Level", kList}, {"LevelDataDefault/1", kLevel}}));
        map->SetContextProvider([this] {
            BoardContext c;
            c.ListTileID = {0, 1, 2, 3, 4, 5, 6, 7};
            c.TriggerVibration = [this] { ++vibrations; };
            return c;
        });
        std::string error;
        ASSERT_TRUE(map->InitMap(&error)) << error;
    }
    void TearDown() override {
        if (m_session) S().Sound().SetAudio(nullptr);
        SessionFixture::TearDown();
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

    engine::Engine* e = nullptr;
    MapController* map = nullptr;
    FakeLevel level;
    int vibrations = 0;  // taps' vibration requests
};

}  // namespace Brivane::Tessly::Testing

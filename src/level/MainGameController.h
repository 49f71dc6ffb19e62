// The level controller of the level screen, in its first form: it starts the board, keeps the
// level's state, and answers the board's win and loss with a small result banner whose button
// plays the next level or the same one again. Tutorial hooks are in place and do nothing yet.
#pragma once
#include "board/IMainGameController.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane::Tessly {

class MapController;

class MainGameController : public engine::Behaviour, public IMainGameController {
  public:
    static constexpr float TIME_WIN_DELAY = 0.8f;

    void Awake() override;
    void Start() override;

    // IMainGameController
    void ChangeGameState(GameState newState) override { CurrentState = newState; }
    bool IsPlayingGame() const override { return CurrentState == GameState::Playing; }
    void OnWinGame() override;
    void OnLoseGame() override;
    void DisableTutorialGameplay() override {}
    TutorialState GetTutorialState() const override { return m_tutorialState; }
    void ShowTutorialBoosterIfMetRequirement(int /*tileSelectedCount*/) override {}

    MapController* GetMapController() const { return m_mapController; }
    // The result banner's buttons.
    void OnButtonNext();
    void OnButtonRetry();
    // Leaves the level screen for the home screen (the first scene when there is none yet).
    void GoHome();

    GameState CurrentState = GameState::Init;

  private:
    void ShowBanner(bool won);

    MapController* m_mapController = nullptr;
    engine::Node* m_banner = nullptr;
    TutorialState m_tutorialState = TutorialState::None;
    bool m_won = false;
};

}  // namespace Brivane::Tessly

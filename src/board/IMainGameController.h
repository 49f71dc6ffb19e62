// What the board asks of the level controller that owns it: the level's state, the win and
// loss reports and the tutorial hooks. The level controller (in level/) implements it, so the
// board never includes the level screen.
#pragma once
#include "board/GameState.h"

namespace Brivane::Tessly {

class IMainGameController {
  public:
    virtual ~IMainGameController() = default;

    // Sets the level's state with no other effect.
    virtual void ChangeGameState(GameState newState) = 0;
    // True exactly while the player may act.
    virtual bool IsPlayingGame() const = 0;
    // Every tile has been matched.
    virtual void OnWinGame() = 0;
    // The holder is full after a move.
    virtual void OnLoseGame() = 0;

    virtual void DisableTutorialGameplay() = 0;
    virtual TutorialState GetTutorialState() const = 0;
    virtual void ShowTutorialBoosterIfMetRequirement(int tileSelectedCount) = 0;
};

}  // namespace Brivane::Tessly

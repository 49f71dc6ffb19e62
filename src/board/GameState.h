// The state of one attempt at a level and the tutorial the level controller runs. The board
// reads both (taps act only while Playing; the Undo tutorial counts taps) but never owns them.
#pragma once

namespace Brivane::Tessly {

enum class GameState { Init = 0, Playing = 1, Waiting = 2, GameOver = 3 };

enum class TutorialState {
    None = 0,
    Tut_Gameplay = 1,
    Tut_BoosterUndo = 2,
    Tut_BoosterPop = 3,
    Tut_BoosterShuffle = 4,
    Tut_BoosterExtraSlot = 5,
    Tut_BoosterAutoSelect = 6,
};

const char* GameStateName(GameState state);

}  // namespace Brivane::Tessly

// Names of the level states, as the driver reports them.
#include "board/GameState.h"

namespace Brivane::Tessly {

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::Init:
            return "Init";
        case GameState::Playing:
            return "Playing";
        case GameState::Waiting:
            return "Waiting";
        case GameState::GameOver:
            return "GameOver";
    }
    return "Init";
}

}  // namespace Brivane::Tessly

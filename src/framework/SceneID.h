// The game's scenes by build index.
#pragma once

namespace Brivane {

struct SceneID {
    static constexpr int SplashScreen = 0;
    static constexpr int LoadingScene = 1;
    static constexpr int MenuHome = 2;
    static constexpr int MainGame = 3;
    static constexpr int GameResult = 4;
};

}  // namespace Brivane

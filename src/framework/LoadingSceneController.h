// The loading scene: loads the scene the game asked for in the background while the
// curtain shows its progress. The first pass in a process lasts at least about 2 s.
#pragma once
#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane {

class LoadingSceneController : public engine::Behaviour {
public:
    void Start() override;

    static bool m_isFirstTimeLoading;
    float m_timeLoading = 0;
    float m_currentPercent = 0;

    // Builds the loading scene (its controller on an otherwise empty scene).
    static void BuildScene(engine::Node& root);

private:
    engine::Task Run();
};

}  // namespace Brivane

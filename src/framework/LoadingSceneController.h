// The loading scene: loads the scene the game asked for in the background while the
// curtain shows its progress. The first pass in a process lasts at least about 2 s.
#pragma once
#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane {

class BVSceneManager;
class UILoadingSceneController;

class LoadingSceneController : public engine::Behaviour {
public:
    LoadingSceneController(BVSceneManager& scenes, UILoadingSceneController& curtain)
        : m_scenes(scenes), m_curtain(curtain) {}

    void Start() override;

    float m_timeLoading = 0;
    float m_currentPercent = 0;

    // Builds the loading scene (its controller on an otherwise empty scene): it loads the
    // scene manager's target behind the curtain.
    static void BuildScene(engine::Node& root, BVSceneManager& scenes, UILoadingSceneController& curtain);

private:
    engine::Task Run();

    BVSceneManager& m_scenes;
    UILoadingSceneController& m_curtain;
};

}  // namespace Brivane

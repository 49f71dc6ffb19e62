// Fades a set of nodes in: all to transparent, a short pause, then up to full opacity.
#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/task/Task.h"

namespace engine {
class Node;
}

namespace Brivane {

class UIFxFading : public engine::Behaviour {
  public:
    static constexpr double kDelay = 0.05;
    static constexpr float kFadeTime = 0.5f;

    void StartFadeIn();
    void ResetAlpha();

    std::vector<engine::Node*> m_fxCanvasGroups;

  private:
    engine::Task FadeIn();
};

}  // namespace Brivane

// The loading scene.
#include "framework/LoadingSceneController.h"

#include "engine/EngineCore.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/task/Task.h"
#include "framework/BVSceneManager.h"
#include "framework/UILoadingSceneController.h"

namespace Brivane {

// Builds the loading scene and runs its one coroutine, which clears the resource cache, loads the
// scene manager's target with activation held back and feeds progress to the curtain until the new
// scene may take over.
void LoadingSceneController::BuildScene(engine::Node& root, BVSceneManager& scenes,
                                        UILoadingSceneController& curtain) {
    engine::Node& bg = root.CreateChild("Background");
    bg.Stretch();
    bg.AddImage().color = {0.55f, 0.82f, 0.9f, 1};
    root.CreateChild("LoadingSceneController").AddBehaviour<LoadingSceneController>(scenes, curtain);
}

void LoadingSceneController::Start() { StartCoroutine(Run()); }

engine::Task LoadingSceneController::Run() {
    engine::Engine* e = GetEngine();
    // Each pass adds 0.2, so starting at -2 takes about ten passes to reach 0. This must be read
    // before the next line sets the mark.
    m_timeLoading = m_scenes.HasShownLoadingScene() ? 0.0f : -2.0f;
    m_scenes.MarkLoadingSceneShown();
    m_currentPercent = 0;
    m_curtain.DisplayLoadingProcess();
    e->Res().ClearCache();
    auto load = e->Scenes().LoadSceneAsync(m_scenes.NewTargetScene);
    load->allowSceneActivation = false;
    for (;;) {
        m_timeLoading += 0.2f;
        // Progress of 0.9 counts as loaded, so 0.45 shows as 0.5.
        m_currentPercent = load->progress / 0.9f;
        m_curtain.UpdateProcessBar(m_currentPercent);
        // Decided before the wait, so the curtain keeps the full bar for one more step before
        // activation.
        bool ready = load->progress >= 0.9f && m_timeLoading >= 0;
        co_await engine::Wait(0.2);
        if (ready) {
            load->allowSceneActivation = true;
            co_await engine::Wait(0.2);
            co_return;
        }
    }
}

}  // namespace Brivane

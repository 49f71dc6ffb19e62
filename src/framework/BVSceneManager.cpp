// Scene loading.
#include "framework/BVSceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/task/TaskScheduler.h"
#include "framework/SceneID.h"

namespace Brivane {

// Follows the active scene and starts scene loads through the engine. Activations refresh
// CurrentSceneSave and feed the screen reporter; LoadScene goes directly or through the loading
// scene, and LoadSceneAsync turns a name into an index for a coroutine that delays activation.
// Without an engine, loads do nothing and the queries give -1 or an empty name.
void BVSceneManager::OnCreated() {
    engine::Engine* e = GetEngine();
    if (!e) return;
    CurrentSceneSave = e->Scenes().ActiveIndex();
    m_alive = std::make_shared<BVSceneManager*>(this);
    e->Scenes().AddActivatedListener([alive = std::weak_ptr<BVSceneManager*>(m_alive)](int index) {
        if (auto self = alive.lock()) (*self)->OnSceneActivated(index);
    });
}

void BVSceneManager::OnSceneActivated(int index) {
    CurrentSceneSave = index;
    if (m_reporter) m_reporter(GetSceneName(index));
}

int BVSceneManager::CurrentScene() const {
    engine::Engine* e = GetEngine();
    return e ? e->Scenes().ActiveIndex() : -1;
}

std::string BVSceneManager::GetSceneName(int buildIndex) const {
    engine::Engine* e = GetEngine();
    return e ? e->Scenes().NameOf(buildIndex) : std::string();
}

void BVSceneManager::LoadScene(int sceneIndex, Action loadingAction, bool loadAsync) {
    engine::Engine* e = GetEngine();
    if (!e) return;
    // Read before the load starts, while the scene being left is still the active one.
    m_lastScene = CurrentScene();
    // Only stored here, for LoadingAction() to hand out; omitting the argument clears the previous
    // action.
    m_loadingAction = std::move(loadingAction);
    if (loadAsync) {
        NewTargetScene = sceneIndex;
        e->Scenes().LoadScene(SceneID::LoadingScene);
    } else {
        e->Scenes().LoadScene(sceneIndex);
    }
}

void BVSceneManager::LoadSceneAsync(const std::string& targetScene, float minTimeLoading) {
    engine::Engine* e = GetEngine();
    if (!e) return;
    // Searches build indices 0 to 15 only, and the first match wins.
    for (int i = 0; i < 16; ++i)
        if (e->Scenes().NameOf(i) == targetScene) {
            e->Tasks().Start(AsyncByName(i, minTimeLoading), this);
            return;
        }
    engine::Log::Error("no scene named " + targetScene);
}

engine::Task BVSceneManager::AsyncByName(int index, float minTime) {
    engine::Engine* e = GetEngine();
    auto load = e->Scenes().LoadSceneAsync(index);
    // Holds the scene back until both conditions below are met: with minTime 2, a load that
    // reaches 0.9 after one second still waits for the second one.
    load->allowSceneActivation = false;
    double start = e->Clock().Time();
    while (!(load->progress >= 0.9f && e->Clock().Time() - start >= minTime)) co_await engine::NextFrame();
    load->allowSceneActivation = true;
}

}  // namespace Brivane

// The curtain: it closes over the screen before every change of scene, stays closed
// while the next scene loads (with a progress bar), and opens when the next screen
// says it is ready. A second request while it is closed or closing is ignored.
#pragma once
#include <string>

#include "framework/BVSceneManager.h"
#include "framework/PersistentManager.h"

namespace engine {
class SkeletonAnimation;
}

namespace Brivane {

class UILoadingSceneController : public PersistentManager {
  public:
    static constexpr const char* ANIM_CLOSE = "close";
    static constexpr float TIME_CLOSE = 0.67f;
    static constexpr const char* ANIM_OPEN = "open";
    static constexpr float TIME_OPEN = 1.37f;
    static constexpr float TIME_OPEN_INPUT = 0.9f;  // into the opening, taps reach the screen

    // Once closed, the curtain has `scenes` load the next scene.
    explicit UILoadingSceneController(BVSceneManager& scenes) : m_scenes(scenes) {}

    void LoadScene(int sceneIndex, BVSceneManager::Action loadingAction = nullptr, bool loadAsync = true);
    void CloseLoadingScene();
    void DisplayLoadingProcess();
    void UpdateProcessBar(float percent);

    bool IsLoading() const { return m_isLoading; }
    // "open", "closing", "closed" or "opening".
    std::string StateName() const;

  protected:
    void OnCreated() override;

  private:
    engine::Task Close(int sceneIndex, BVSceneManager::Action action, bool loadAsync);
    engine::Task Open();

    engine::Node* m_objCanvas = nullptr;
    engine::SkeletonAnimation* m_animLoading = nullptr;
    engine::Node* m_objProcessBar = nullptr;
    engine::Node* m_imgProcessBar = nullptr;
    bool m_isLoading = false;
    bool m_moving = false;
    BVSceneManager& m_scenes;
};

}  // namespace Brivane

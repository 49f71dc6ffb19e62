// Loads the game's scenes, directly or through the loading scene, and remembers
// which scene is active (the profile defers unforced saves during a level).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "framework/PersistentManager.h"

namespace Brivane {

class BVSceneManager : public PersistentManager {
public:
    using Action = std::function<void()>;

    // With loadAsync the target goes to NewTargetScene and the loading scene loads it
    // in the background; otherwise the target replaces the current scene at once.
    void LoadScene(int sceneIndex, Action loadingAction = nullptr, bool loadAsync = true);
    // By name, in the background; activates once loaded and minTimeLoading has passed.
    void LoadSceneAsync(const std::string& targetScene, float minTimeLoading);

    int CurrentScene() const;
    // The scene's name, or empty when the index is not in the build.
    std::string GetSceneName(int buildIndex) const;
    const Action& LoadingAction() const { return m_loadingAction; }

    int m_lastScene = -1;
    int CurrentSceneSave = -1;
    int NewTargetScene = -1;

    // Told the new scene's name on every change of active scene (the event tracker's
    // current screen).
    void SetScreenReporter(std::function<void(const std::string&)> reporter) { m_reporter = std::move(reporter); }

    // Whether the loading scene has run in this session (its first pass lasts longer).
    bool HasShownLoadingScene() const { return m_hasShownLoadingScene; }
    void MarkLoadingSceneShown() { m_hasShownLoadingScene = true; }

protected:
    void OnCreated() override;

private:
    engine::Task AsyncByName(int index, float minTime);
    void OnSceneActivated(int index);

    Action m_loadingAction;
    std::function<void(const std::string&)> m_reporter;
    bool m_hasShownLoadingScene = false;
    // The engine keeps the activation listener after this manager is gone: it holds this
    // weakly.
    std::shared_ptr<BVSceneManager*> m_alive;
};

}  // namespace Brivane

// Scenes by build index. A scene is built by a function the game registers; a change
// is queued and applied between frames, never in the middle of one. Background loads
// build the next scene off-stage, report progress, and wait for activation.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Node;

// A background scene load. progress climbs to 0.9 while the scene is built and
// reaches 1 when it is activated; activation waits while allowSceneActivation is false.
struct SceneLoad {
    int buildIndex = -1;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Node& root)>;

    void Register(int buildIndex, std::string name, Builder builder);
    bool Has(int buildIndex) const { return m_scenes.count(buildIndex) > 0; }

    // Queues a change to `buildIndex` for the end of this frame.
    void LoadScene(int buildIndex);
    // Starts a background load; the scene becomes active once the load is allowed to.
    std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);

    int ActiveIndex() const { return m_activeIndex; }
    std::string ActiveName() const;
    std::string NameOf(int buildIndex) const;
    Node* ActiveRoot() const { return m_root.get(); }

    // Called after a scene became active, with its build index (many listeners).
    void AddActivatedListener(std::function<void(int)> listener) { m_activated.push_back(std::move(listener)); }

    // Engine: between frames, advance loads and apply a due change.
    void ApplyPending(Engine& engine);
    // Engine shutdown: destroys the active scene.
    void UnloadAll();

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::map<int, Entry> m_scenes;
    std::unique_ptr<Node> m_root;
    int m_activeIndex = -1;
    int m_pendingIndex = -1;
    std::shared_ptr<SceneLoad> m_load;
    std::unique_ptr<Node> m_staged;  // built, waiting for activation
    std::vector<std::function<void(int)>> m_activated;
};

}  // namespace engine

// Scene changes between frames.
#include "engine/scene/SceneManager.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Requests and their execution are separate here: LoadScene stores an index and LoadSceneAsync
// stores a shared load, each cancelling the other kind, and ApplyPending later acts on whichever
// is set. A direct change completes in one ApplyPending call. A background load needs at least
// two, one to build its nodes into m_staged and a later one to make them live. Either way the old
// root is taken down before the new one goes live.
void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    m_scenes[buildIndex] = {std::move(name), std::move(builder)};
}

void SceneManager::LoadScene(int buildIndex) {
    if (!Has(buildIndex)) {
        Log::Error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    m_load.reset();
    m_staged.reset();
    m_pendingIndex = buildIndex;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    auto load = std::make_shared<SceneLoad>();
    load->buildIndex = buildIndex;
    if (!Has(buildIndex)) {
        Log::Error("no scene with build index " + std::to_string(buildIndex));
        // An unknown index returns a load that is already done with progress still 0, so a caller
        // polling isDone does not wait forever.
        load->isDone = true;
        return load;
    }
    m_pendingIndex = -1;
    m_staged.reset();
    m_load = load;
    return load;
}

std::string SceneManager::NameOf(int buildIndex) const {
    auto it = m_scenes.find(buildIndex);
    return it == m_scenes.end() ? std::string() : it->second.name;
}

std::string SceneManager::ActiveName() const { return NameOf(m_activeIndex); }

void SceneManager::ApplyPending(Engine& engine) {
    int activate = -1;
    if (m_pendingIndex >= 0) {
        activate = m_pendingIndex;
        // Cleared before the builder and listeners run, so a LoadScene call made from them stays
        // queued for the next ApplyPending.
        m_pendingIndex = -1;
    } else if (m_load) {
        if (!m_staged) {
            // Build the scene off-stage: its nodes exist but nothing runs yet.
            m_staged = std::make_unique<Node>(NameOf(m_load->buildIndex));
            m_scenes[m_load->buildIndex].builder(*m_staged);
            m_load->progress = 0.9f;
            return;
        }
        if (!m_load->allowSceneActivation) return;
        activate = m_load->buildIndex;
    }
    if (activate < 0) return;

    if (m_root) {
        m_root->ClearLiveRoot();
        m_root.reset();
    }
    // LoadScene drops m_staged, so a staged root here belongs to a background load; a direct
    // change builds its root now.
    if (m_staged) {
        m_root = std::move(m_staged);
    } else {
        m_root = std::make_unique<Node>(NameOf(activate));
        m_scenes[activate].builder(*m_root);
    }
    m_activeIndex = activate;
    m_root->size = engine.CanvasSize();
    m_root->MakeLiveRoot(&engine);
    if (m_load) {
        m_load->progress = 1;
        m_load->isDone = true;
        m_load.reset();
    }
    // Listeners run last, when ActiveIndex and ActiveRoot already give the new scene.
    for (std::size_t i = 0; i < m_activated.size(); ++i) m_activated[i](activate);
}

void SceneManager::UnloadAll() {
    m_staged.reset();
    m_load.reset();
    if (m_root) {
        m_root->ClearLiveRoot();
        m_root.reset();
    }
}

}  // namespace engine

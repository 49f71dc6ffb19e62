// Behaviour helpers: enabling and the tasks a behaviour owns.
#include "engine/scene/Behaviour.h"

#include "engine/Engine.h"
#include "engine/scene/Node.h"

namespace engine {

// Switches a behaviour on and off and ties its tasks to it as their owner. The engine is reached
// through the node, so without a node SetEnabled only stores the flag and no task starts.
Engine* Behaviour::GetEngine() const { return m_node ? m_node->GetEngine() : nullptr; }

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!m_node) return;
    bool nodeAlive = m_node->IsLive() && m_node->ActiveInHierarchy() && !m_node->IsPendingDestroy();
    if (enabled && nodeAlive && !m_live) {
        if (!m_awoken) {
            m_awoken = true;
            Awake();
        }
        // Set before the callback, so a nested SetEnabled sees the new state.
        m_live = true;
        OnEnable();
    } else if (!enabled && m_live) {
        m_live = false;
        OnDisable();
    }
}

bool Behaviour::IsActiveAndEnabled() const { return m_live; }

TaskId Behaviour::StartCoroutine(Task task) {
    Engine* engine = GetEngine();
    // A non-null engine implies m_node is set; 0 means nothing was started.
    if (!engine || !m_node->ActiveInHierarchy()) return 0;
    return engine->Tasks().Start(std::move(task), this);
}

void Behaviour::StopAllCoroutines() {
    if (Engine* engine = GetEngine()) engine->Tasks().StopOwner(this);
}

}  // namespace engine

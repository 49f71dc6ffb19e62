// A behaviour: game code attached to a node, called when it is created, enabled,
// started, updated each frame, disabled and destroyed.
#pragma once
#include "engine/task/Task.h"

namespace engine {

class Node;
class Engine;

class Behaviour {
public:
    virtual ~Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float /*deltaTime*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    Node& GetNode() const { return *m_node; }
    Engine* GetEngine() const;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Starts a task owned by this behaviour: it stops when the behaviour's node is
    // deactivated or destroyed.
    TaskId StartCoroutine(Task task);
    void StopAllCoroutines();

private:
    friend class Node;
    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_live = false;     // OnEnable has run and OnDisable not yet
    bool m_started = false;
};

}  // namespace engine

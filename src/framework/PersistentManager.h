// The base of the session's managers (ProfileManager, GameManager, SoundManager, ...): a
// behaviour on a node of its own under the engine's persistent root, so it gets frames and
// outlives every scene. The session makes each one with what it needs and lets it go in the
// reverse order; nothing finds a manager by its type.
#pragma once
#include "engine/EngineCore.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"

namespace Brivane {

class PersistentManager : public engine::Behaviour {
  protected:
    void Awake() override { OnCreated(); }
    // Runs once, when the manager's node wakes.
    virtual void OnCreated() {}
};

}  // namespace Brivane

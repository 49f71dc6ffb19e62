// The holder's frame on the level screen: one outlined well per slot, the frame widening
// when the extra slot arrives, and a pulsing warm glow while only one slot is left free.
// It reads the board model each frame and owns only decoration (nothing here takes taps).
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class Node;
}

namespace Brivane::Tessly {

class BoardModel;

class HolderView : public engine::Behaviour {
  public:
    static constexpr const char* SLOT_TEXTURE = "Textures/UI/holder_slot";
    static constexpr const char* WARN_TEXTURE = "Textures/UI/holder_warn";
    static constexpr float TIME_GROW = 0.35f;
    static constexpr float TIME_PULSE = 0.45f;  // one way of the warning's pulse
    static constexpr float WARN_ALPHA = 1.0f;

    // Draws one well per slot at `slots` (points in `slotSpace`); the frame fits them.
    void Layout(const BoardModel& model, const std::vector<engine::Vec3>& slots,
                const engine::Node& slotSpace, bool animate);
    int DrawnSlots() const { return static_cast<int>(m_wells.size()); }
    bool IsWarning() const { return m_warning; }

    void Update(float deltaTime) override;
    void OnDestroy() override;

  private:
    engine::Node* Well(std::size_t i);
    void SetWarning(bool on);

    const BoardModel* m_model = nullptr;
    std::vector<engine::Node*> m_wells;
    engine::Node* m_warn = nullptr;
    float m_restWidth = 0;  // the frame's width for the starting slots
    int m_restSlots = 0;
    bool m_warning = false;
    engine::TweenHandle m_pulse;
};

}  // namespace Brivane::Tessly

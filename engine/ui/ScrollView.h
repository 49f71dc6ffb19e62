// A vertical scroll view: a clipped viewport whose Content child moves up and down by the
// mouse wheel, by dragging (with inertia after the release) and by its scroll bar (drag the
// handle, or press the track to jump). Children scrolled out of the viewport are neither
// drawn nor hit. Content is laid out from its top edge down; its height is set by whoever
// fills it.
#pragma once
#include "engine/input/Input.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollView : public Behaviour, public WheelReceiver {
  public:
    static constexpr float BAR_WIDTH = 18;
    static constexpr float WHEEL_STEP = 120;  // canvas units per wheel notch
    static constexpr float DECELERATION = 4;  // inertia fades by e^-4 a second

    static ScrollView& Create(Node& parent, const std::string& name, Vec2 size);

    // Children go here: their y is measured down from the content's top (use negative y).
    Node& Content() const { return *m_content; }
    void SetContentHeight(float height);
    float ContentHeight() const { return m_content->size.y; }
    // How far the content is scrolled down from its top, 0..MaxScroll().
    float Scroll() const { return m_scroll; }
    float MaxScroll() const;
    void SetScroll(float scroll);
    // Scrolls just enough to show the content's band [top, top + height] (top measured down).
    void ShowBand(float top, float height);
    float Velocity() const { return m_velocity; }

    void OnEnable() override;
    void OnDisable() override;
    void Update(float deltaTime) override;
    Node& WheelNode() const override { return GetNode(); }
    void OnWheel(float dy) override;

  private:
    void Layout();
    void DragBar(Vec2 world);

    Node* m_content = nullptr;
    Node* m_track = nullptr;
    Node* m_handle = nullptr;
    Input* m_input = nullptr;
    float m_scroll = 0, m_velocity = 0;
    bool m_dragging = false, m_barDragging = false;
    float m_lastY = 0, m_grab = 0;
};

}  // namespace engine

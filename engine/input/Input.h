// Pointer input with hit testing (press, release, and click only when released over
// the same receiver) and the back key (Escape). One pointer at a time: while a pointer is
// held (the mouse button, or the first finger on the screen), a second one is ignored, so
// what the first one pressed always gets its release.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Node;

class Input {
public:
    // The roots to hit-test, in draw order (later roots are on top).
    using RootsFn = std::function<std::vector<Node*>()>;
    explicit Input(RootsFn roots) : m_roots(std::move(roots)) {}

    // Pointer ids tell fingers apart; the mouse (and the driver) is pointer 0.
    using PointerId = long long;
    static constexpr PointerId kMouse = 0;

    // Ignored while another pointer is held (a second finger, or a second press of the
    // same pointer without its release).
    void PointerDown(Vec2 world, PointerId id = kMouse);
    // Only the held pointer's release counts.
    void PointerUp(Vec2 world, PointerId id = kMouse);
    void PointerMove(Vec2 world, PointerId id = kMouse);
    // The held pointer is gone without its release (the application went to the background,
    // the window lost the focus, the finger's release was lost): what it pressed gets its
    // release, without a click, and the next pointer is taken.
    void CancelPointer();
    Vec2 PointerPosition() const { return m_position; }
    bool IsPointerDown() const { return m_down; }

    void BackKey() { m_backPending = true; }
    // True during the frame after the back key was pressed.
    bool GetBackKeyDown() const { return m_backThisFrame; }
    void BeginFrame();

    // The receiver that a pointer at `world` reaches: the topmost raycast target under
    // it, then up its parents to the first node with a pointer receiver. nullptr when
    // the topmost target has no receiver above it (it blocks the pointer). What the player
    // cannot see is never hit, nor anything below it: an inactive node, one scaled to
    // nothing, one fully transparent, and one set not to block raycasts.
    Node* HitTest(Vec2 world) const;
    Node* Pressed() const { return m_pressed; }
    void Forget(const Node* node);
    // Blocks every pointer (e.g. while the curtain moves) when > 0.
    void PushBlock() { ++m_block; }
    void PopBlock() { if (m_block > 0) --m_block; }
    bool Blocked() const { return m_block > 0; }

private:
    RootsFn m_roots;
    Node* m_pressed = nullptr;
    Vec2 m_position;
    bool m_down = false;
    PointerId m_downId = kMouse;  // the held pointer, while m_down
    bool m_backPending = false, m_backThisFrame = false;
    int m_block = 0;
};

}  // namespace engine

// Pointer hit testing and dispatch.
#include "engine/input/Input.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {
bool IsTarget(const Node& n) {
    if (n.GetPointer()) return true;
    if (n.GetImage() && n.GetImage()->raycastTarget) return true;
    if (n.GetText() && n.GetText()->raycastTarget) return true;
    return false;
}

// Neither this node nor anything below it can be seen, so none of it takes a pointer.
bool Unseen(const Node& n) {
    constexpr float kNothing = 1e-6f;
    return !n.ActiveSelf() || n.IsPendingDestroy() || !n.blocksRaycasts || n.opacity <= 0 ||
           std::fabs(n.scale.x) < kNothing || std::fabs(n.scale.y) < kNothing;
}

const Node* TopmostTarget(const Node& n, Vec2 world) {
    if (Unseen(n)) return nullptr;
    for (std::size_t i = n.ChildCount(); i-- > 0;)
        if (const Node* hit = TopmostTarget(n.Child(i), world)) return hit;
    if (!IsTarget(n)) return nullptr;
    // A transform squashed flat has no inverse: nothing of it is on the screen.
    const Affine m = n.WorldMatrix();
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return nullptr;
    if (n.LocalRect().Contains(m.Inverse().Apply(world))) return &n;
    return nullptr;
}
}  // namespace

Node* Input::HitTest(Vec2 world) const {
    std::vector<Node*> roots = m_roots();
    for (std::size_t r = roots.size(); r-- > 0;) {
        if (!roots[r] || !roots[r]->ActiveInHierarchy()) continue;
        if (const Node* hit = TopmostTarget(*roots[r], world)) {
            for (const Node* n = hit; n; n = n->Parent())
                if (n->GetPointer()) return const_cast<Node*>(n);
            return nullptr;
        }
    }
    return nullptr;
}

void Input::PointerDown(Vec2 world, PointerId id) {
    if (m_down) return;  // a second pointer while one is held
    m_position = world;
    m_down = true;
    m_downId = id;
    if (m_block > 0) return;
    Node* n = HitTest(world);
    if (!n) return;
    PointerReceiver* p = n->GetPointer();
    if (!p->interactable) return;
    m_pressed = n;
    if (p->pressFeedback) n->scale = n->scale * 0.95f;
    if (p->onDown) p->onDown({world, n});
}

void Input::PointerMove(Vec2 world, PointerId id) {
    if (m_down && id != m_downId) return;
    m_position = world;
}

void Input::PointerUp(Vec2 world, PointerId id) {
    if (!m_down || id != m_downId) return;
    m_position = world;
    m_down = false;
    Node* pressed = m_pressed;
    m_pressed = nullptr;
    if (!pressed) return;
    PointerReceiver* p = pressed->GetPointer();
    if (!p) return;
    if (p->pressFeedback) pressed->scale = pressed->scale / 0.95f;
    if (p->onUp) p->onUp({world, pressed});
    // onUp may have changed the tree; look again before clicking.
    if (m_pressed == nullptr && !pressed->IsPendingDestroy() && pressed->ActiveInHierarchy() && m_block == 0 &&
        HitTest(world) == pressed) {
        if (PointerReceiver* again = pressed->GetPointer(); again && again->interactable && again->onClick)
            again->onClick({world, pressed});
    }
}

void Input::CancelPointer() {
    if (!m_down) return;
    m_down = false;
    Node* pressed = m_pressed;
    m_pressed = nullptr;
    if (!pressed) return;
    PointerReceiver* p = pressed->GetPointer();
    if (!p) return;
    if (p->pressFeedback) pressed->scale = pressed->scale / 0.95f;
    if (p->onUp) p->onUp({m_position, pressed});
}

void Input::BeginFrame() {
    m_backThisFrame = m_backPending;
    m_backPending = false;
}

void Input::Forget(const Node* node) {
    if (m_pressed == node) m_pressed = nullptr;
}

}  // namespace engine

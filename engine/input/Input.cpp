// Pointer hit testing and dispatch, keyboard focus, the clipboard and the wheel.
#include "engine/input/Input.h"

#include <SDL_keycode.h>

#include <algorithm>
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
    // A clipping node hides (and so shields) whatever of its children lies outside it.
    bool clipped = n.clipChildren && !n.LocalRect().Contains(n.WorldToLocal(world));
    for (std::size_t i = n.ChildCount(); !clipped && i-- > 0;)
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
    // A press anywhere but on the focused field ends its editing.
    if (m_focus && (!n || (n != &m_focus->FocusNode() && !n->IsDescendantOf(m_focus->FocusNode()))))
        SetFocus(nullptr);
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
    Node* pressed = ReleaseHeld(world);
    if (!pressed) return;
    // onUp may have changed the tree; look again before clicking.
    if (m_pressed == nullptr && !pressed->IsPendingDestroy() && pressed->ActiveInHierarchy() &&
        m_block == 0 && HitTest(world) == pressed) {
        if (PointerReceiver* again = pressed->GetPointer(); again && again->interactable && again->onClick)
            again->onClick({world, pressed});
    }
}

void Input::CancelPointer() {
    if (!m_down) return;
    ReleaseHeld(m_position);
}

Node* Input::ReleaseHeld(Vec2 at) {
    m_down = false;
    Node* pressed = m_pressed;
    m_pressed = nullptr;
    if (!pressed) return nullptr;
    PointerReceiver* p = pressed->GetPointer();
    if (!p) return nullptr;
    if (p->pressFeedback) pressed->scale = pressed->scale / 0.95f;
    if (p->onUp) p->onUp({at, pressed});
    return pressed;
}

void Input::BeginFrame() {
    m_backThisFrame = m_backPending;
    m_backPending = false;
}

void Input::Forget(const Node* node) {
    if (m_pressed == node) m_pressed = nullptr;
}

void Input::RemoveFocusable(Focusable& f) {
    if (m_focus == &f) m_focus = nullptr;
    std::erase(m_focusables, &f);
}

void Input::SetFocus(Focusable* f) {
    if (f == m_focus) return;
    Focusable* old = m_focus;
    m_focus = f;
    if (old) old->OnFocus(false);
    // The old field's commit may have moved the focus on already.
    if (m_focus == f && f) f->OnFocus(true);
}

void Input::MoveFocus(bool backwards) {
    // Fields in the order they are drawn (roots in order, then depth first), whatever order
    // they were shown in.
    std::vector<Node*> roots = m_roots();
    auto place = [&roots](const Node& n) {
        std::vector<int> key;
        const Node* top = &n;
        for (; top->Parent(); top = top->Parent()) key.push_back(top->SiblingIndex());
        auto r = std::find(roots.begin(), roots.end(), top);
        key.push_back(int(r - roots.begin()));
        std::reverse(key.begin(), key.end());
        return key;
    };
    std::vector<std::pair<std::vector<int>, Focusable*>> live;
    for (Focusable* f : m_focusables)
        if (f->FocusNode().ActiveInHierarchy() && !f->FocusNode().IsPendingDestroy())
            live.emplace_back(place(f->FocusNode()), f);
    if (live.empty()) return;
    std::stable_sort(live.begin(), live.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto it = std::find_if(live.begin(), live.end(), [this](const auto& e) { return e.second == m_focus; });
    std::size_t n = live.size(), i;
    if (it == live.end())
        i = backwards ? n - 1 : 0;
    else
        i = (std::size_t(it - live.begin()) + (backwards ? n - 1 : 1)) % n;
    SetFocus(live[i].second);
}

void Input::KeyDown(const KeyPress& key) {
    if (key.key == SDLK_TAB && !key.ctrl && !key.alt) {
        MoveFocus(key.shift);
        return;
    }
    if (m_focus && m_focus->OnKey(key)) return;
    // Copies, since a listener may add or remove listeners.
    auto listeners = m_keyListeners;
    for (auto& [id, l] : listeners)
        if (l(key)) return;
    if (key.key == SDLK_ESCAPE || key.key == SDLK_AC_BACK) BackKey();
}

void Input::TextInput(std::string_view utf8) {
    if (m_focus) m_focus->OnText(utf8);
}

int Input::AddKeyListener(KeyListener listener) {
    m_keyListeners.emplace_back(m_nextKeyListener, std::move(listener));
    return m_nextKeyListener++;
}

void Input::RemoveKeyListener(int id) {
    std::erase_if(m_keyListeners, [id](const auto& l) { return l.first == id; });
}

void Input::SetClipboardBackend(std::function<std::string()> get,
                                std::function<void(const std::string&)> set) {
    m_clipGet = std::move(get);
    m_clipSet = std::move(set);
}

std::string Input::ClipboardText() const {
    return m_clipGet ? m_clipGet() : m_clipboard;
}

void Input::SetClipboardText(const std::string& text) {
    if (m_clipSet)
        m_clipSet(text);
    else
        m_clipboard = text;
}

void Input::RemoveWheelReceiver(WheelReceiver& w) {
    std::erase(m_wheels, &w);
}

void Input::Wheel(float dy) {
    // The innermost live receiver under the pointer.
    WheelReceiver* best = nullptr;
    for (WheelReceiver* w : m_wheels) {
        Node& n = w->WheelNode();
        if (!n.ActiveInHierarchy() || n.IsPendingDestroy()) continue;
        if (!n.LocalRect().Contains(n.WorldToLocal(m_position))) continue;
        if (!best || n.IsDescendantOf(best->WheelNode())) best = w;
    }
    if (best) best->OnWheel(dy);
}

}  // namespace engine

// Pointer input with hit testing (press, release, and click only when released over
// the same receiver) and the back key (Escape). One pointer at a time: while a pointer is
// held (the mouse button, or the first finger on the screen), a second one is ignored, so
// what the first one pressed always gets its release. The keyboard: key presses and typed
// text go to the focused field (Tab moves the focus), else to the window's key listeners;
// the mouse wheel goes to the wheel receiver under the pointer.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Node;

// One key press: the key's code (SDL's keycode values) and the modifiers held.
struct KeyPress {
    int key = 0;
    bool ctrl = false, shift = false, alt = false;
};

// Something that takes the keyboard while focused (a text field).
class Focusable {
  public:
    virtual ~Focusable() = default;
    // The node it lives on: focus order and pointer focus go by it.
    virtual Node& FocusNode() const = 0;
    virtual void OnFocus(bool focused) = 0;
    // True when the key was used (an unused Escape still counts as the back key).
    virtual bool OnKey(const KeyPress& key) = 0;
    virtual void OnText(std::string_view utf8) = 0;
};

// Something that scrolls by the mouse wheel while the pointer is over its node.
class WheelReceiver {
  public:
    virtual ~WheelReceiver() = default;
    virtual Node& WheelNode() const = 0;
    // dy > 0: the wheel turned away from the user (content moves down, view goes up).
    virtual void OnWheel(float dy) = 0;
};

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

    // Keyboard. A field takes part in the focus order while it is enabled; Tab goes by
    // draw order.
    void AddFocusable(Focusable& f) { m_focusables.push_back(&f); }
    void RemoveFocusable(Focusable& f);
    void SetFocus(Focusable* f);
    Focusable* Focused() const { return m_focus; }
    // Tab and shift+Tab: the next (previous) field that is active in the hierarchy.
    void MoveFocus(bool backwards);
    void KeyDown(const KeyPress& key);
    void TextInput(std::string_view utf8);
    // Keys that no field took (editor shortcuts such as ctrl+z); the listener returns true
    // when it used the key.
    using KeyListener = std::function<bool(const KeyPress&)>;
    int AddKeyListener(KeyListener listener);
    void RemoveKeyListener(int id);

    // The clipboard: the system's in a window, an in-memory one headless.
    void SetClipboardBackend(std::function<std::string()> get, std::function<void(const std::string&)> set);
    std::string ClipboardText() const;
    void SetClipboardText(const std::string& text);

    // Mouse wheel at the current pointer position.
    void AddWheelReceiver(WheelReceiver& w) { m_wheels.push_back(&w); }
    void RemoveWheelReceiver(WheelReceiver& w);
    void Wheel(float dy);
    // Blocks every pointer (e.g. while the curtain moves) when > 0.
    void PushBlock() { ++m_block; }
    void PopBlock() {
        if (m_block > 0) --m_block;
    }
    bool Blocked() const { return m_block > 0; }

  private:
    // Lets the held pointer go: the pressed node's feedback undone and its onUp told.
    // Returns that node when it still has a pointer receiver, else null.
    Node* ReleaseHeld(Vec2 at);

    RootsFn m_roots;
    Node* m_pressed = nullptr;
    Vec2 m_position;
    bool m_down = false;
    PointerId m_downId = kMouse;  // the held pointer, while m_down
    bool m_backPending = false, m_backThisFrame = false;
    int m_block = 0;
    std::vector<Focusable*> m_focusables;
    Focusable* m_focus = nullptr;
    std::vector<std::pair<int, KeyListener>> m_keyListeners;
    int m_nextKeyListener = 1;
    std::function<std::string()> m_clipGet;
    std::function<void(const std::string&)> m_clipSet;
    std::string m_clipboard;
    std::vector<WheelReceiver*> m_wheels;
};

}  // namespace engine

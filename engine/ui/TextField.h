// A one-line text field on the keyboard's text input: focused by a press (or Tab), it
// shows a caret and a selection, takes typed text, Backspace and Delete, the arrows (with
// shift to select), Home and End, ctrl+a / ctrl+c / ctrl+x / ctrl+v, Enter to commit and
// Escape to cancel; leaving it commits. A numeric field refuses any text that would not
// read as its kind of number, and a number outside its range is not committed.
// It draws itself with nodes: a background, a clipped view holding the selection, the
// label and the caret.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"

namespace engine {

class TextField : public Behaviour, public Focusable {
  public:
    enum class Mode { Text, Integer, Decimal };
    static constexpr float PADDING = 14;

    // A field node of `size` under `parent`, showing `text`.
    static TextField& Create(Node& parent, const std::string& name, Vec2 size, const std::string& text = "",
                             Mode mode = Mode::Text, float fontSize = 34);

    // The committed value, and the text being edited (the same while not focused).
    const std::string& Value() const { return m_value; }
    const std::string& EditText() const { return m_edit; }
    // Sets the committed value without telling onCommit (the caller knows).
    void SetValue(const std::string& value);
    Mode GetMode() const { return m_mode; }
    void SetMode(Mode mode) { m_mode = mode; }
    // The range a number must lie in to be committed.
    void SetRange(std::optional<double> min, std::optional<double> max) {
        m_min = min;
        m_max = max;
    }
    // Whether text reads fully as this field's kind of number (always true for text).
    bool Accepts(std::string_view text) const;

    // Told the new value on Enter or when the field loses the focus with changed text; it
    // returns false to refuse it (the field goes back to its last value).
    std::function<bool(const std::string&)> onCommit;
    // Told the text being edited after every change to it (a filter box follows it live).
    std::function<void(const std::string&)> onEdit;

    bool IsFocused() const { return m_focused; }
    // Caret and selection, byte offsets into EditText(); the selection runs from the anchor
    // to the caret.
    std::size_t Caret() const { return m_caret; }
    std::size_t SelectionAnchor() const { return m_anchor; }
    std::string SelectedText() const;
    // The last Enter was refused (the text is not a number in range): drawn in red.
    bool Invalid() const { return m_invalid; }

    // Behaviour
    void OnEnable() override;
    void OnDisable() override;
    void Update(float deltaTime) override;
    // Focusable
    Node& FocusNode() const override { return GetNode(); }
    void OnFocus(bool focused) override;
    bool OnKey(const KeyPress& key) override;
    void OnText(std::string_view utf8) override;

  private:
    // Could `text` still become a number while typing ("-", "1." are fine)?
    bool AcceptsPartial(std::string_view text) const;
    void Insert(std::string_view text);
    void EraseSelection();
    bool HasSelection() const { return m_anchor != m_caret; }
    bool Commit();
    void Cancel();
    void MoveCaret(std::size_t to, bool select);
    std::size_t CaretAt(Vec2 world) const;
    float Measure(std::string_view text) const;
    void Redraw();
    void Edited(const std::string& before);

    std::string m_value, m_edit;
    Mode m_mode = Mode::Text;
    std::optional<double> m_min, m_max;
    std::size_t m_caret = 0, m_anchor = 0;
    bool m_focused = false, m_invalid = false;
    float m_blink = 0, m_scroll = 0, m_fontSize = 34;
    Input* m_input = nullptr;
    Node* m_view = nullptr;
    Node* m_label = nullptr;
    Node* m_caretNode = nullptr;
    Node* m_selection = nullptr;
};

}  // namespace engine

// The text field: editing rules, number checks and its nodes.
//
// Sections:
//   1. UTF-8 helpers: boundaries, one-line text
//   2. creating the field and its nodes; setting the value; enable and disable
//   3. what the field accepts (whole and partial numbers, their range)
//   4. editing: selection, insertion, the caret
//   5. commit and cancel, focus
//   6. keys and typed text
//   7. measuring, the caret under a point, drawing (update, redraw)
#include "engine/ui/TextField.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/Engine.h"
#include "engine/render/CanvasRenderer.h"

namespace engine {

namespace {
// Keeps two copies of one line of text, the committed value and the edit in progress, and moves
// text between them under the mode's rules. Keys, typed text and presses change m_edit, m_caret
// and m_anchor; Commit copies the edit into m_value once Accepts passes it, and Cancel copies the
// value back. Both offsets are byte positions that must sit on UTF-8 boundaries within m_edit.
// Redraw derives the nodes from this state, so a change to it has to be followed by Redraw. Create
// must hand over the nodes before anything can be drawn.
constexpr Color kBackground{1, 1, 1, 1};
constexpr Color kFocusedBackground{1, 0.98f, 0.88f, 1};
constexpr Color kInvalidBackground{1, 0.85f, 0.85f, 1};
constexpr Color kInk{0.12f, 0.14f, 0.2f, 1};
constexpr Color kSelection{0.55f, 0.7f, 1, 0.6f};

// In UTF-8 the bytes after the first of a multi-byte character have the top bits 10. For the bytes
// C3 A9, C3 masks to C0 and starts a character, while A9 masks to 80 and continues it.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// Steps back one byte, then on over continuation bytes to the start of the character. From offset
// 2 in the two-byte text C3 A9 it passes offset 1 and returns 0, so a caret can't land inside a
// character.
std::size_t PrevBoundary(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && IsContinuation(s[i])) --i;
    return i;
}
std::size_t NextBoundary(const std::string& s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    return i;
}
// Typed or pasted text keeps to one line.
std::string OneLine(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Text after the first line break is dropped, not joined on: pasting two lines inserts the
        // first.
        if (c == '\n' || c == '\r') break;
        if (c == '\t') c = ' ';
        out += c;
    }
    return out;
}
}  // namespace

TextField& TextField::Create(Node& parent, const std::string& name, Vec2 size, const std::string& text,
                             Mode mode, float fontSize) {
    Node& n = parent.CreateChild(name);
    n.size = size;
    Image& bg = n.AddImage();
    bg.color = kBackground;
    n.AddPointer();
    Node& view = n.CreateChild("View");
    view.Stretch({PADDING, 4}, {PADDING, 4});
    view.clipChildren = true;
    Node& selection = view.CreateChild("Selection");
    // Anchor and pivot sit at the view's left middle, so position.x is the distance from the
    // view's left edge. Redraw places the selection, label and caret on that basis.
    selection.anchorMin = selection.anchorMax = {0, 0.5f};
    selection.pivot = {0, 0.5f};
    Image& sel = selection.AddImage();
    sel.color = kSelection;
    // Kept out of hit testing, like the caret's image, so a press on the highlight still reaches
    // the field's own pointer.
    sel.raycastTarget = false;
    Node& label = view.CreateChild("Label");
    label.anchorMin = label.anchorMax = {0, 0.5f};
    label.pivot = {0, 0.5f};
    Text& t = label.AddText();
    t.align = Text::Align::Left;
    t.size = fontSize;
    t.color = kInk;
    Node& caret = view.CreateChild("Caret");
    caret.anchorMin = caret.anchorMax = {0, 0.5f};
    caret.pivot = {0.5f, 0.5f};
    Image& ci = caret.AddImage();
    ci.color = kInk;
    ci.raycastTarget = false;

    TextField& f = n.AddBehaviour<TextField>();
    f.m_mode = mode;
    f.m_fontSize = fontSize;
    f.m_view = &view;
    f.m_label = &label;
    f.m_caretNode = &caret;
    f.m_selection = &selection;
    // Runs after the node pointers are set, because SetValue ends in Redraw, which does nothing
    // without m_label.
    f.SetValue(text);
    n.GetPointer()->onDown = [&f](const PointerEvent& e) {
        // Focus comes before the caret: OnFocus selects the whole text, and MoveCaret then
        // collapses that to the pressed point. In the other order the press would leave everything
        // selected.
        if (f.m_input && !f.m_focused) f.m_input->SetFocus(&f);
        f.MoveCaret(f.CaretAt(e.world), false);
    };
    return f;
}

// Replaces an edit in progress as well. The text is cut to one line but not checked against the
// mode or range, and onEdit is not called.
void TextField::SetValue(const std::string& value) {
    m_value = OneLine(value);
    m_edit = m_value;
    m_caret = m_anchor = m_edit.size();
    m_invalid = false;
    Redraw();
}

void TextField::OnEnable() {
    if (Engine* e = GetEngine()) {
        m_input = &e->GetInput();
        m_input->AddFocusable(*this);
    }
    Redraw();
}

void TextField::OnDisable() {
    // Cancelling first makes m_edit equal m_value, so a half-typed text is dropped and a later
    // Commit would find nothing to report.
    if (m_focused) Cancel();
    if (m_input) m_input->RemoveFocusable(*this);
    m_focused = false;
    m_input = nullptr;
}

// Checks the shape alone: one optional leading sign, digits, and in Decimal mode one point. Empty
// text, "-" and "." pass here although Accepts refuses them, since otherwise a number could not be
// typed character by character.
bool TextField::AcceptsPartial(std::string_view s) const {
    if (m_mode == Mode::Text) return true;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') continue;
        if (s[i] == '.' && m_mode == Mode::Decimal && !point) {
            point = true;
            continue;
        }
        return false;
    }
    return true;
}

bool TextField::Accepts(std::string_view s) const {
    if (m_mode == Mode::Text) return true;
    // This also keeps out forms that from_chars would read for a double, such as "inf" or "1e5".
    if (!AcceptsPartial(s)) return false;
    std::string_view digits = s;
    // from_chars reads a leading minus but not a plus, so "+5" is parsed as "5".
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    double v = 0;
    if (m_mode == Mode::Integer) {
        long long n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The end check demands that the whole text was read. Empty text or a lone sign fails with
        // an error code, and so does a number too long for long long.
        if (ec != std::errc() || end != digits.data() + digits.size()) return false;
        // Integer means 32 bits here: 2147483647 passes and 2147483648 is refused, even with no
        // range set.
        if (n < -2147483648LL || n > 2147483647LL) return false;
        v = double(n);
    } else {
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v)) return false;
    }
    if (m_min && v < *m_min) return false;
    if (m_max && v > *m_max) return false;
    return true;
}

std::string TextField::SelectedText() const {
    std::size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    return m_edit.substr(a, b - a);
}

void TextField::EraseSelection() {
    std::size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    m_edit.erase(a, b - a);
    m_caret = m_anchor = a;
}

// Builds the result in a copy first, so a refused insertion leaves text, selection and caret as
// they were. In an Integer field with "12" selected, pasting "3x" keeps "12" selected.
void TextField::Insert(std::string_view text) {
    std::string line = OneLine(text);
    std::string next = m_edit;
    std::size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    next.replace(a, b - a, line);
    // A number field refuses the whole insertion when it would not read as a number.
    if (!AcceptsPartial(next)) return;
    m_edit = std::move(next);
    m_caret = m_anchor = a + line.size();
    m_invalid = false;
}

void TextField::MoveCaret(std::size_t to, bool select) {
    m_caret = std::min(to, m_edit.size());
    if (!select) m_anchor = m_caret;
    m_blink = 0;
    Redraw();
}

// Returns false only when Accepts refuses the text; the edit then stays for correction. True means
// the edit is settled, even if onCommit turned it down and the old value came back.
bool TextField::Commit() {
    if (!Accepts(m_edit)) {
        m_invalid = true;
        Redraw();
        return false;
    }
    if (m_edit != m_value) {
        std::string old = m_value;
        // Set before the callback, so Value() already gives the new text inside onCommit; old is
        // kept to undo it.
        m_value = m_edit;
        if (onCommit && !onCommit(m_value)) {
            m_value = old;
            m_edit = old;
            m_caret = m_anchor = m_edit.size();
        }
    }
    m_invalid = false;
    Redraw();
    return true;
}

void TextField::Cancel() {
    m_edit = m_value;
    m_caret = m_anchor = m_edit.size();
    m_invalid = false;
    Redraw();
}

void TextField::OnFocus(bool focused) {
    if (focused) {
        m_focused = true;
        m_edit = m_value;
        // Tab into a field selects its text, so typing replaces it.
        m_anchor = 0;
        m_caret = m_edit.size();
    } else {
        m_focused = false;
        // Leaving commits what can be committed and forgets the rest.
        if (!Commit()) Cancel();
    }
    m_blink = 0;
    Redraw();
}

void TextField::Edited(const std::string& before) {
    if (onEdit && m_edit != before) onEdit(m_edit);
}

bool TextField::OnKey(const KeyPress& k) {
    const std::string before = m_edit;
    const bool sel = k.shift;
    switch (k.key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // onCommit may have moved the focus, so it is given up only if still held here. A
            // further Commit on leaving finds m_edit equal to m_value and does not call onCommit
            // twice.
            if (Commit() && m_input && m_input->Focused() == this) m_input->SetFocus(nullptr);
            return true;
        case SDLK_ESCAPE:
            Cancel();
            if (m_input && m_input->Focused() == this) m_input->SetFocus(nullptr);
            Edited(before);
            return true;
        case SDLK_BACKSPACE:
            // With nothing selected, the anchor moves back one character to make a selection for
            // EraseSelection. At offset 0 the range stays empty and nothing is erased.
            if (!HasSelection()) m_anchor = PrevBoundary(m_edit, m_caret);
            EraseSelection();
            break;
        case SDLK_DELETE:
            if (!HasSelection()) m_anchor = NextBoundary(m_edit, m_caret);
            EraseSelection();
            break;
        case SDLK_LEFT:
            // Without shift, an arrow collapses a selection to its end on that side instead of
            // stepping. With anchor 2 and caret 5, Left goes to 2 and Right to 5.
            if (HasSelection() && !sel)
                MoveCaret(std::min(m_anchor, m_caret), false);
            else
                MoveCaret(PrevBoundary(m_edit, m_caret), sel);
            return true;
        case SDLK_RIGHT:
            if (HasSelection() && !sel)
                MoveCaret(std::max(m_anchor, m_caret), false);
            else
                MoveCaret(NextBoundary(m_edit, m_caret), sel);
            return true;
        case SDLK_HOME:
            MoveCaret(0, sel);
            return true;
        case SDLK_END:
            MoveCaret(m_edit.size(), sel);
            return true;
        default:
            if (!k.ctrl) return false;
            if (k.key == SDLK_a) {
                m_anchor = 0;
                MoveCaret(m_edit.size(), true);
                return true;
            }
            if (k.key == SDLK_c || k.key == SDLK_x) {
                if (HasSelection() && m_input) m_input->SetClipboardText(SelectedText());
                if (k.key == SDLK_x && HasSelection()) {
                    std::string next = m_edit;
                    std::size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
                    next.erase(a, b - a);
                    if (AcceptsPartial(next)) EraseSelection();
                }
                break;
            }
            if (k.key == SDLK_v) {
                if (m_input) Insert(m_input->ClipboardText());
                break;
            }
            return false;
    }
    // Shared end for the keys that may change the text. Edited compares with the copy taken on
    // entry, so a plain copy or a refused paste does not call onEdit.
    m_invalid = false;
    m_blink = 0;
    Redraw();
    Edited(before);
    return true;
}

void TextField::OnText(std::string_view utf8) {
    const std::string before = m_edit;
    Insert(utf8);
    m_blink = 0;
    Redraw();
    Edited(before);
}

float TextField::Measure(std::string_view text) const {
    if (text.empty()) return 0;
    Engine* e = GetEngine();
    if (e && e->Canvas()) {
        float w = e->Canvas()->MeasureText("regular", m_fontSize, text);
        if (w > 0) return w;
    }
    // Without a canvas, or when it measures nothing, the width is estimated per character, not per
    // byte: 10 characters at size 34 give 10 * 34 * 0.55 = 187.
    std::size_t points = 0;
    for (char c : text)
        if (!IsContinuation(c)) ++points;
    return float(points) * m_fontSize * 0.55f;
}

std::size_t TextField::CaretAt(Vec2 world) const {
    if (!m_view) return m_edit.size();
    Vec2 local = m_view->WorldToLocal(world);
    // Turns the point into a distance along the unscrolled text, the same scale as Measure. A
    // press 20 from the view's left edge with m_scroll 100 gives x = 120.
    float x = local.x - m_view->LocalRect().x + m_scroll;
    std::size_t best = 0;
    float bestDist = std::abs(x);
    for (std::size_t i = NextBoundary(m_edit, 0); i <= m_edit.size(); i = NextBoundary(m_edit, i)) {
        float d = std::abs(Measure(std::string_view(m_edit).substr(0, i)) - x);
        if (d < bestDist) best = i, bestDist = d;
        // NextBoundary returns the size again at the end of the text, so without this break the
        // loop would not finish.
        if (i == m_edit.size()) break;
    }
    return best;
}

void TextField::Update(float deltaTime) {
    m_blink += deltaTime;
    // The caret shows for the first 0.6 of each second. Edits and moves set m_blink to 0, which
    // keeps it visible right after them.
    if (m_caretNode) m_caretNode->SetActive(m_focused && std::fmod(m_blink, 1.0f) < 0.6f);
}

void TextField::Redraw() {
    if (!m_label) return;
    Node& n = GetNode();
    if (Image* bg = n.GetImage())
        bg->color = m_invalid ? kInvalidBackground : m_focused ? kFocusedBackground : kBackground;
    const std::string& shown = m_focused ? m_edit : m_value;
    float viewW = m_view->RectSize().x;
    float caretX = Measure(std::string_view(shown).substr(0, std::min(m_caret, shown.size())));
    float full = Measure(shown);
    // Keep the caret in view; a short text sits at the left.
    if (!m_focused) m_scroll = 0;
    // With a view 200 wide and the caret at 300, the scroll becomes 104 and the caret is drawn
    // near 196, leaving 4 units for its width.
    if (caretX - m_scroll > viewW - 4) m_scroll = caretX - viewW + 4;
    if (caretX - m_scroll < 0) m_scroll = caretX;
    // Limits the scroll to the text's overhang, so erasing text pulls the rest back into view. A
    // text of 50 in a view of 200 gives a limit of 0.
    m_scroll = std::clamp(m_scroll, 0.0f, std::max(0.0f, full - viewW + 4));
    m_label->GetText()->text = shown;
    m_label->size = {full + m_fontSize, m_fontSize * 1.4f};
    m_label->position = {-m_scroll, 0};
    m_caretNode->size = {3, m_fontSize * 1.15f};
    m_caretNode->position = {caretX - m_scroll + 1, 0};
    m_caretNode->SetActive(m_focused);
    if (m_focused && HasSelection()) {
        std::size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
        float x0 = Measure(std::string_view(shown).substr(0, a)),
              x1 = Measure(std::string_view(shown).substr(0, b));
        m_selection->SetActive(true);
        m_selection->position = {x0 - m_scroll, 0};
        m_selection->size = {x1 - x0, m_fontSize * 1.2f};
    } else {
        m_selection->SetActive(false);
    }
}

}  // namespace engine

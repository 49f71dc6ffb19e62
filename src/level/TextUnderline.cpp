// Underline under a text: colour, parent and rectangle from the laid-out characters.
#include "level/TextUnderline.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineCore.h"
#include "engine/scene/Components.h"
#include "engine/scene/Node.h"

namespace Brivane::Tessly {

namespace {
// Advance of one character as a share of the font size (the game's rounded faces).
float Advance(unsigned char c, bool bold) {
    // The narrow and wide letters are tested before the A to Z range, otherwise I, M and W would
    // get the ordinary capital's 0.64.
    float a = 0.52f;
    if (c == ' ')
        a = 0.26f;
    else if (c == 'i' || c == 'l' || c == 'I' || c == '!' || c == '.' || c == ',')
        a = 0.26f;
    else if (c == 'm' || c == 'w' || c == 'M' || c == 'W')
        a = 0.8f;
    else if (c >= 'A' && c <= 'Z')
        a = 0.64f;
    return bold ? a * 1.05f : a;
}

// Counts UTF-8 characters and not bytes: a byte of the form 10xxxxxx continues the previous
// character and is skipped, so a two-byte accented letter counts once.
std::size_t CountCharacters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

TextUnderline::Placement TextUnderline::Layout(const engine::Text& text, float boxWidth, float canvasScale) {
    Placement out;
    const std::size_t count = CountCharacters(text.text);
    if (count < 2 || text.size <= 0 || canvasScale <= 0) return out;
    const bool bold = text.font == "bold";
    float width = 0;
    // Uses the same byte test as CountCharacters. A character outside ASCII is measured once, at
    // its lead byte, with the width of an 'o'.
    for (unsigned char c : text.text)
        if ((c & 0xC0) != 0x80) width += Advance(c < 0x80 ? c : 'o', bold) * text.size;
    float left = -width / 2;
    if (text.align == engine::Text::Align::Left) left = -boxWidth / 2;
    if (text.align == engine::Text::Align::Right) left = boxWidth / 2 - width;
    // Line height of the face, and the baseline below the line's middle.
    const float h = text.size * 1.2f;
    // Undoes the canvas factor applied to the coordinates below, so the result is in the text's
    // own units. For a centred regular "Play" at size 40, the width is (0.64 + 0.26 + 0.52 + 0.52)
    // * 40 = 77.6 and h is 48; the bar sits at x 0, y -24 + 2.4 = -21.6, and is 4.8 thick.
    // Thickness never drops below 2.
    const float s = 1.0f / canvasScale;
    const float xFirst = left * canvasScale;
    const float xLast = (left + width) * canvasScale;
    const float yFirst = (h / 2) * canvasScale;
    out.position = {s * (xFirst + xLast) / 2, s * (yFirst - h * canvasScale) + h * 0.05f};
    out.size = {s * std::fabs(xFirst - xLast), std::max(2.0f, h / 10)};
    return out;
}

// Places the bar once from the label's present text, colour and width, so it has to be called
// again after any of them changes. SetUnderline must come first; without a bar or a text nothing
// happens.
void TextUnderline::SetupUnderline() {
    engine::Node& label = GetNode();
    const engine::Text* text = label.GetText();
    if (!m_underline || !text) return;
    if (m_underline->Parent() != &label) m_underline->SetParent(label);
    // An existing image is reused, so repeated calls do not add another.
    engine::Image& img = m_underline->GetImage() ? *m_underline->GetImage() : m_underline->AddImage();
    img.color = text->color;
    // The bar must not catch touches meant for what lies beneath it.
    img.raycastTarget = false;
    m_underline->anchorMin = m_underline->anchorMax = label.pivot;
    m_underline->pivot = {0.5f, 0.5f};
    Placement p = Layout(*text, label.size.x, 1.0f);
    // Too short a text gives an empty size. The bar is hidden, and a later call with a longer text
    // shows it again.
    if (p.size.x <= 0) {
        m_underline->SetActive(false);
        return;
    }
    m_underline->SetActive(true);
    m_underline->position = p.position;
    m_underline->size = p.size;
}

}  // namespace Brivane::Tessly

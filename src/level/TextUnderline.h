// Lays a thin bar under a text's laid-out characters, coloured like the text.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
struct Text;
}  // namespace engine

namespace Brivane::Tessly {

class TextUnderline : public engine::Behaviour {
  public:
    // Where the bar goes in the text's space (origin at the text's pivot); empty size when
    // the text has fewer than two characters.
    struct Placement {
        engine::Vec2 position;
        engine::Vec2 size;
    };
    // From the text's characters laid out on one line at the text's size and alignment in a
    // box `boxWidth` wide, under a canvas scale factor `canvasScale`.
    static Placement Layout(const engine::Text& text, float boxWidth, float canvasScale);

    // The text node is this behaviour's node; the underline is a separate node.
    void SetUnderline(engine::Node* underline) { m_underline = underline; }
    engine::Node* Underline() const { return m_underline; }
    void SetupUnderline();

  private:
    engine::Node* m_underline = nullptr;
};

}  // namespace Brivane::Tessly

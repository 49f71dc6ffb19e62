// Lays a thin bar under a text's laid-out characters, coloured like the text.
#pragma once
#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane::Tessly {

class TextUnderline : public engine::Behaviour {
  public:
    // The text node is this behaviour's node; the underline is a separate node.
    void SetUnderline(engine::Node* underline) { m_underline = underline; }
    engine::Node* Underline() const { return m_underline; }
    void SetupUnderline();

  private:
    engine::Node* m_underline = nullptr;
};

}  // namespace Brivane::Tessly

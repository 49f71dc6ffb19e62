// The built-in components a node can carry: an image, a text and a pointer receiver.
// Behaviours (game scripts) are in Behaviour.h.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Node;

struct Image {
    enum class Fill { None, Horizontal, Vertical, Radial360 };
    std::string texture;             // resource path without extension; empty = plain colour
    Color color = Color::White();
    bool sliced = false;             // nine-slice: borders in texture pixels (left, top, right, bottom)
    std::array<float, 4> slice{0, 0, 0, 0};
    float sliceScale = 1.0f;         // design units per border pixel
    Fill fill = Fill::None;
    float fillAmount = 1.0f;         // 0..1
    bool fillFromEnd = false;        // horizontal: from the right; vertical: from the top; radial: clockwise
    bool preserveAspect = false;
    bool raycastTarget = true;       // blocks and receives pointers
};

struct Text {
    enum class Align { Left, Center, Right };
    std::string text;                // literal, used when term is empty or has no translation
    std::string term;                // localisation key
    std::vector<std::string> args;   // fill the term's {0}, {1}, ... ("@TERM" stands for a term's text)
    std::string font = "regular";    // "regular" or "bold"
    float size = 48;                 // design units
    Color color = Color::White();
    Align align = Align::Center;
    bool outline = false;
    Color outlineColor{0.2f, 0.15f, 0.3f, 1};
    bool wrap = false;               // wrap to the node's width
    bool raycastTarget = false;

    // Shows `key` with its slots filled by `values`, so the text follows a language change;
    // `literal` is what shows when the table has no such term.
    void Bind(std::string key, std::vector<std::string> values, std::string literal) {
        term = std::move(key);
        args = std::move(values);
        text = std::move(literal);
    }
};

struct PointerEvent {
    Vec2 world;   // design-canvas position
    Node* node;   // the receiver
};

struct PointerReceiver {
    std::function<void(const PointerEvent&)> onDown;
    std::function<void(const PointerEvent&)> onUp;
    std::function<void(const PointerEvent&)> onClick;  // released over the same receiver
    bool interactable = true;
    std::string handler;        // the button's handler name, as declared in its prefab
    bool pressFeedback = false; // buttons shrink a little while pressed
};

}  // namespace engine

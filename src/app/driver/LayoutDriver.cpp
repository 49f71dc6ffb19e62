// `bounds NODE-PATH`.
#include "app/driver/LayoutDriver.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/driver/ScriptDriver.h"
#include "engine/EngineCore.h"
#include "engine/render/Backends.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

namespace Brivane::Tessly {
namespace {
using Box = std::array<float, 4>;  // left, bottom, right, top

// A rectangle of the node's own space on the canvas (the bounding box of its corners).
Box ToWorld(const engine::Node& node, engine::Rect r) {
    // The box starts inside out, with the low sides very high and the high sides very low, so the
    // first corner replaces all four values.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    // All four corners are needed because a turned node can have its extremes at any of them. A 10
    // by 20 rectangle at the origin, turned a quarter anticlockwise about it, has corners (0,0),
    // (0,10), (-20,0) and (-20,10), which give the box [-20, 0, 0, 10].
    for (engine::Vec2 corner : {engine::Vec2{r.x, r.y}, engine::Vec2{r.x + r.w, r.y},
                                engine::Vec2{r.x, r.y + r.h}, engine::Vec2{r.x + r.w, r.y + r.h}}) {
        const engine::Vec2 w = node.LocalToWorld(corner);
        b = {std::min(b[0], w.x), std::min(b[1], w.y), std::max(b[2], w.x), std::max(b[3], w.y)};
    }
    return b;
}

// An empty `into` means that nothing has been drawn so far. The first box is copied whole, so the
// origin never slips into the union. After that each side moves outward only: [0, 0, 10, 10] with
// [5, -5, 20, 8] gives [0, -5, 20, 10].
void Grow(std::optional<Box>& into, const Box& b) {
    if (!into) {
        into = b;
        return;
    }
    Box& u = *into;
    u = {std::min(u[0], b[0]), std::min(u[1], b[1]), std::max(u[2], b[2]), std::max(u[3], b[3])};
}

// What the node itself draws: its text's box, else its image's rectangle.
std::optional<Box> Drawn(engine::Engine& engine, const engine::Node& node) {
    // A text node that has no box falls through to the image test. An image with zero alpha counts
    // as not drawn.
    if (node.GetText())
        if (auto box = engine.TextBox(node)) return ToWorld(node, *box);
    if (node.GetImage() && node.GetImage()->color.a > 0) return ToWorld(node, node.LocalRect());
    return std::nullopt;
}

// Walks the tree depth first and adds each drawn box to `into`. An inactive or dying node ends its
// whole branch, while a node that draws nothing itself still lets its children count.
void Extent(engine::Engine& engine, const engine::Node& node, std::optional<Box>& into) {
    if (!node.ActiveSelf() || node.IsPendingDestroy()) return;
    if (auto b = Drawn(engine, node)) Grow(into, *b);
    for (const auto& child : node.Children()) Extent(engine, *child, into);
}

nlohmann::json Json(const Box& b) {
    return nlohmann::json::array({b[0], b[1], b[2], b[3]});
}

// Encodes one code point as one to four bytes. The lead byte's high bits tell the length, and each
// following byte carries six bits: U+00E9 is below 0x800, so it becomes C3 A9.
std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18)), s += char(0x80 | ((c >> 12) & 0x3F)),
            s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// Every shown text under `node`: whether it fits its rect as drawn (one line: its width; wrapped
// lines: their height too) and which of its characters no font of its chain can draw.
void CheckTexts(engine::Engine& engine, engine::CanvasRenderer& canvas, const engine::Node& node,
                nlohmann::json& out) {
    if (!node.ActiveSelf() || node.IsPendingDestroy()) return;
    if (const engine::Text* text = node.GetText()) {
        // The text is measured as the player reads it, in the loaded language, so the same screen
        // can fit in one language and overflow in another.
        const std::string shown = engine.Loc().Shown(text->term, text->args, text->text);
        const engine::Rect rect = node.LocalRect();
        if (!shown.empty() && rect.w > 0) {
            const engine::Rect box = canvas.TextBox(*text, rect);
            constexpr float slack = 1.0f;  // design units: rounding of the drawn pixels
            // Height matters only for wrapped text. In a rect 200 wide, a single line of 200.8
            // passes and one of 201.5 does not.
            const bool fits = box.w <= rect.w + slack && (!text->wrap || box.h <= rect.h + slack);
            std::string missing;
            for (char32_t c : canvas.MissingGlyphs(*text)) missing += Utf8(c);
            nlohmann::json t{{"path", node.Path()},
                             {"text", shown},
                             {"fits", fits},
                             {"rect", {rect.w, rect.h}},
                             {"box", {box.w, box.h}}};
            // The key is written only when a character is missing; the `texts` command counts
            // entries by its presence.
            if (!missing.empty()) t["missing"] = missing;
            out.push_back(std::move(t));
        }
    }
    for (const auto& child : node.Children()) CheckTexts(engine, canvas, *child, out);
}
}  // namespace

void RegisterLayoutDriver(ScriptDriver& driver, engine::Engine& engine) {
    driver.AddCommand("bounds", [&driver, &engine](const ScriptDriver::Args& a) -> nlohmann::json {
        if (a.size() != 1) return {{"error", "bounds needs a node path"}};
        engine::Node* node = driver.FindNode(a[0]);
        if (!node) return {{"error", "no node at " + a[0]}};
        nlohmann::json r{{"ok", true},
                         {"path", node->Path()},
                         {"active", node->ActiveInHierarchy()},
                         {"rect", Json(ToWorld(*node, node->LocalRect()))}};
        if (const engine::Text* text = node->GetText()) {
            r["text"] = engine.Loc().Shown(text->term, text->args, text->text);
            if (auto box = engine.TextBox(*node)) r["content"] = Json(ToWorld(*node, *box));
        }
        std::optional<Box> extent;
        // The walk starts at the node itself, so an inactive node has a null extent although its
        // `rect` is still reported.
        Extent(engine, *node, extent);
        r["extent"] = extent ? Json(*extent) : nlohmann::json(nullptr);
        return r;
    });
    driver.AddCommand("language", [&engine](const ScriptDriver::Args& a) -> nlohmann::json {
        if (a.size() != 1) return {{"error", "language needs a table name (en, de, pt_BR, ...)"}};
        // This switches the language of the running engine, and it stays switched for later
        // commands, so `texts` can be run once per language.
        engine.Loc().Load(engine.Res(), a[0]);
        return {{"ok", true}, {"language", engine.Loc().Language()}};
    });
    driver.AddCommand("texts", [&engine](const ScriptDriver::Args&) -> nlohmann::json {
        std::string note;
        // One pixel is enough because the canvas is used here to measure texts and look up glyphs,
        // not to draw. The backend is declared before the canvas that refers to it, so it is also
        // destroyed after it.
        auto backend = engine::CreateSoftwareBackend(1, 1, &note);
        if (!backend) return {{"error", "no offscreen surface: " + note}};
        engine::CanvasRenderer canvas(*backend, engine.Res(), engine.Loc());
        nlohmann::json texts = nlohmann::json::array();
        for (engine::Node* root : engine.Roots()) CheckTexts(engine, canvas, *root, texts);
        int overflow = 0, missing = 0;
        // Both totals are taken from the finished entries, so they agree with the list. A text
        // that overflows and also lacks a glyph counts once in each.
        for (const auto& t : texts) overflow += t["fits"] ? 0 : 1, missing += t.contains("missing") ? 1 : 0;
        return {{"ok", true},
                {"language", engine.Loc().Language()},
                {"texts", texts},
                {"overflow", overflow},
                {"missing", missing}};
    });
}

}  // namespace Brivane::Tessly

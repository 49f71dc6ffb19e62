// `bounds NODE-PATH`.
#include "app/LayoutDriver.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/ScriptDriver.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"

namespace Brivane::Tessly {
namespace {
using Box = std::array<float, 4>;  // left, bottom, right, top

// A rectangle of the node's own space on the canvas (the bounding box of its corners).
Box ToWorld(const engine::Node& node, engine::Rect r) {
    // Starts inside out, lows at 1e9 and highs at -1e9, so the first corner replaces all four
    // sides whatever its sign.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (engine::Vec2 corner : {engine::Vec2{r.x, r.y}, engine::Vec2{r.x + r.w, r.y},
                                engine::Vec2{r.x, r.y + r.h}, engine::Vec2{r.x + r.w, r.y + r.h}}) {
        // All four corners are converted, because on a rotated node any one of them can be the
        // leftmost or the highest; two opposite corners would give too small a box.
        const engine::Vec2 w = node.LocalToWorld(corner);
        b = {std::min(b[0], w.x), std::min(b[1], w.y), std::max(b[2], w.x), std::max(b[3], w.y)};
    }
    return b;
}

// An empty into means nothing has been drawn yet, which a zero box could not express. Otherwise
// each side moves outward only: {0, 0, 10, 10} grown by {5, -5, 20, 8} becomes {0, -5, 20, 10}.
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
    // Text for which the engine gives no box falls through to the image test. An image with alpha
    // 0 counts as drawing nothing.
    if (node.GetText())
        if (auto box = engine.TextBox(node)) return ToWorld(node, *box);
    if (node.GetImage() && node.GetImage()->color.a > 0) return ToWorld(node, node.LocalRect());
    return std::nullopt;
}

// Walks depth first with one shared accumulator. An inactive or dying node ends the walk for its
// whole subtree, so active children under it add nothing.
void Extent(engine::Engine& engine, const engine::Node& node, std::optional<Box>& into) {
    if (!node.ActiveSelf() || node.IsPendingDestroy()) return;
    if (auto b = Drawn(engine, node)) Grow(into, *b);
    for (const auto& child : node.Children()) Extent(engine, *child, into);
}

nlohmann::json Json(const Box& b) {
    return nlohmann::json::array({b[0], b[1], b[2], b[3]});
}
}  // namespace

void RegisterLayoutDriver(ScriptDriver& driver, engine::Engine& engine) {
    // The command keeps references to the driver and the engine, so both must live as long as it
    // can be called.
    driver.AddCommand("bounds", [&driver, &engine](const ScriptDriver::Args& a) -> nlohmann::json {
        if (a.size() != 1) return {{"error", "bounds needs a node path"}};
        engine::Node* node = driver.FindNode(a[0]);
        if (!node) return {{"error", "no node at " + a[0]}};
        // The rectangle is reported even for an inactive node, since it comes from layout and not
        // from what is drawn.
        nlohmann::json r{{"ok", true},
                         {"path", node->Path()},
                         {"active", node->ActiveInHierarchy()},
                         {"rect", Json(ToWorld(*node, node->LocalRect()))}};
        if (const engine::Text* text = node->GetText()) {
            r["text"] = engine.Loc().Shown(text->term, text->args, text->text);
            if (auto box = engine.TextBox(*node)) r["content"] = Json(ToWorld(*node, *box));
        }
        std::optional<Box> extent;
        // Extent tests the node's own flag and not its ancestors', so a node under a hidden parent
        // can report active false and still have an extent.
        Extent(engine, *node, extent);
        r["extent"] = extent ? Json(*extent) : nlohmann::json(nullptr);
        return r;
    });
}

}  // namespace Brivane::Tessly

// Fitting the design canvas into an output surface: the largest uniform scale that
// shows the whole canvas, centred, with bars on the other axis.
#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Letterbox {
    float scale = 1;      // output pixels per canvas unit
    Vec2 offset{0, 0};    // output pixel of the canvas's top-left corner

    static Letterbox Fit(Vec2 canvas, Vec2 output) {
        Letterbox l;
        if (canvas.x <= 0 || canvas.y <= 0) return l;
        l.scale = std::min(output.x / canvas.x, output.y / canvas.y);
        l.offset = {(output.x - canvas.x * l.scale) / 2, (output.y - canvas.y * l.scale) / 2};
        return l;
    }
    // Canvas world (origin at the centre, y up) → output pixels (origin top-left, y down).
    Vec2 ToOutput(Vec2 world, Vec2 canvas) const {
        return {offset.x + (world.x + canvas.x / 2) * scale, offset.y + (canvas.y / 2 - world.y) * scale};
    }
    Vec2 ToCanvas(Vec2 px, Vec2 canvas) const {
        return {(px.x - offset.x) / scale - canvas.x / 2, canvas.y / 2 - (px.y - offset.y) / scale};
    }
};

}  // namespace engine

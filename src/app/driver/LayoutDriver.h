// `bounds NODE-PATH`: where a node sits on the design canvas, so scripts can check that
// parts of a screen do not overlap without looking at pixels. Answers "rect" (the node's
// own rectangle), "text" and "content" (a text node's words as shown and their drawn box) and "extent" (the
// union of the drawn boxes of the node and its shown descendants), each as
// [left, bottom, right, top] in canvas units (origin at the centre, y up).
#pragma once

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class ScriptDriver;

void RegisterLayoutDriver(ScriptDriver& driver, engine::Engine& engine);

}  // namespace Brivane::Tessly

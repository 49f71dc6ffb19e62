// A stand-in home screen until the real one is built: a background, a panel with a
// title, a tile picture and a Play button that goes to the level behind the curtain.
#pragma once

namespace engine {
class Node;
}

namespace Brivane::Tessly {

void BuildPlaceholderScene(engine::Node& root);

}  // namespace Brivane::Tessly

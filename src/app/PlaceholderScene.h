// A first scene to look at while the game's own screens are built: a background, a
// panel with a title, a tile picture and a button that counts its taps.
#pragma once

namespace engine {
class Node;
}

namespace Brivane::Tessly {

void BuildPlaceholderScene(engine::Node& root);

}  // namespace Brivane::Tessly

// The level scene (MainGame): background, board, holder row, pop area and the result banner,
// built from the "Prefabs/MainGame" layout with the level controller and the board attached.
#pragma once

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Brivane::Tessly {

inline constexpr const char* LEVEL_SCREEN_PREFAB = "Prefabs/MainGame";

// Fills a scene root; a layout that cannot be read leaves a message on screen and the log.
void BuildLevelScene(engine::Engine& engine, engine::Node& root);

}  // namespace Brivane::Tessly

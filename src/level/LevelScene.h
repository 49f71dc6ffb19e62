// The level scene (MainGame): background, board, holder row, pop area and the result banner,
// built from the "Prefabs/MainGame" layout with the level controller and the board attached.
#pragma once

#include "level/LevelServices.h"

namespace engine {
class Node;
}  // namespace engine

namespace Brivane::Tessly {

inline constexpr const char* LEVEL_SCREEN_PREFAB = "Prefabs/MainGame";

// Fills a scene root; a layout that cannot be read leaves a message on screen and the log.
void BuildLevelScene(const LevelServices& services, engine::Node& root);

}  // namespace Brivane::Tessly

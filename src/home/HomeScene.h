// The home scene (MenuHome): the "Prefabs/MenuHome" layout with its controllers, the
// pool templates of the flying rewards and the popup layer.
#pragma once

namespace engine {
class Node;
}

namespace Brivane::Tessly {

struct HomeServices;

inline constexpr const char* HOME_SCREEN_PREFAB = "Prefabs/MenuHome";

// Fills a scene root; a layout that cannot be read leaves a message on screen and the log.
void BuildHomeScene(const HomeServices& services, engine::Node& root);

}  // namespace Brivane::Tessly

// What the debug panel and its button use: the build's debug record and switch, the game
// manager's remote settings and tile sets, the player's record and the event bus.
#pragma once

namespace Brivane {
class BVGameConfig;
class EventDispatcher;
}  // namespace Brivane

namespace Brivane::Tessly {

class GameManager;
class ProfileManager;

struct DebugServices {
    BVGameConfig& config;
    GameManager& game;
    ProfileManager& profile;
    EventDispatcher& bus;
};

}  // namespace Brivane::Tessly

// The game's screens as the session builds them: the home and level scenes registered with
// the engine's scene list, and what the level screens and dialogs are built with.
#pragma once
#include "level/LevelServices.h"

namespace Brivane::Tessly {

class Session;

void RegisterHomeScene(Session& session);
void RegisterLevelScene(Session& session);
// What the level screens and dialogs are built with, from the session's managers.
LevelServices LevelServicesOf(Session& session);

}  // namespace Brivane::Tessly

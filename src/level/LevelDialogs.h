// Registers the level's dialog controllers with the popup manager (by template name) and
// the set-up of the two reward popups; called once at start-up. `services` gives the
// session's managers when a dialog is made.
#pragma once
#include <functional>

#include "level/LevelServices.h"

namespace Brivane::Tessly {

void RegisterLevelDialogs(std::function<LevelServices()> services);

}  // namespace Brivane::Tessly

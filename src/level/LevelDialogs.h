// Registers the level's dialog controllers with the session's popup catalog (by template
// name) and the set-up of the two reward popups. `services` gives the session's managers
// when a dialog is made.
#pragma once
#include <functional>

#include "level/LevelServices.h"

namespace Brivane {
class PopupCatalog;
}

namespace Brivane::Tessly {

void RegisterLevelDialogs(PopupCatalog& catalog, std::function<LevelServices()> services);

}  // namespace Brivane::Tessly

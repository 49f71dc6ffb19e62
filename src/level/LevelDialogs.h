// Registers the level's dialog controllers with the popup manager (by template name) and
// the set-up of the two reward popups; called once at start-up.
#pragma once

namespace Brivane::Tessly {

void RegisterLevelDialogs();

}  // namespace Brivane::Tessly

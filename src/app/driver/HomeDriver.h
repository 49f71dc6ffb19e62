// The home screens in the scripted driver: registers the home scene and adds `state.home`
// (tab, shown counters, life timer, decorate map and items, and the main tab's picture of the
// map: each item's shown picture and empty spot) and `button HANDLER [N]`,
// where N picks the N-th shown button of that handler in item order.
#pragma once
#include "app/driver/ScriptDriver.h"

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class Session;

// Call after RegisterPopupDriver: its `button` command is replaced by one that also takes N.
void RegisterHomeDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly

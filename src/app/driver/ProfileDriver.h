// The driver's profile commands: "profile" (the saved record and the life timers),
// "clock SECONDS" (moves the wall clock), "background" and "foreground", and
// `state.save_notice` (what loading the saved record had to tell the player).
#pragma once
#include "app/driver/ScriptDriver.h"

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class Session;

void RegisterProfileDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly

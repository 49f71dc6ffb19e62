// Driver commands for the decorate maps: `points N` gives the player N hammers (the points
// that buy item upgrades) and `decorate-map MAP LEVEL` moves the player to map MAP with
// every one of its items at LEVEL (0 to 3), shown at once when the home screen is up.
#pragma once

namespace Brivane::Tessly {

class ScriptDriver;
class Session;

void RegisterDecorateDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly

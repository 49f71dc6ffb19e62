// The driver's view of the level's end dialogs: the `result` state part (the buttons shown
// on the result or continue board) and the registration of the level dialogs.
#pragma once

namespace Brivane::Tessly {

class ScriptDriver;
class Session;

// Registers the level dialogs' controllers and adds the `result` state part.
void RegisterResultDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly

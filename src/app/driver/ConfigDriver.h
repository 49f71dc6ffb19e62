// The driver's view of the configuration: the `remote` command answers the current
// remote settings record, and the state reports whether the remote values arrived.
#pragma once

namespace Brivane::Tessly {

class Session;

class ScriptDriver;

// Adds `remote` and the "remote" part of the state.
void RegisterConfigDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly

// Driver support for the debug tools: `gm-open` opens the debug panel, `gm-set NAME
// VALUE` sets one field of the debug record or of the remote settings by name (the
// precise path; text that does not read as the field's kind is refused and changes
// nothing), `gm-close` closes the panel with its closing steps, and the `debug` part
// of `state` reports the switch, the panel and the debug record.
#pragma once

namespace Brivane::Tessly {

class Session;

class PopupHost;
class ScriptDriver;

void RegisterDebugDriver(ScriptDriver& driver, PopupHost& popups, Session& session);

}  // namespace Brivane::Tessly

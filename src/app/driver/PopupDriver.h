// Driver support for popups and buttons: the `popups` part of `state` and the
// `button HANDLER` command, which clicks the topmost shown button declared with that
// handler, so a script never depends on where a button sits.
#pragma once

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class Session;

class ScriptDriver;

void RegisterPopupDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly

// `state.browser`: the web addresses the game handed to the system browser, oldest first
// (a headless run opens none, but the game's request is what a script checks).
#pragma once

namespace Brivane::Tessly {

class PopupHost;
class ScriptDriver;

void RegisterBrowserDriver(ScriptDriver& driver, PopupHost& popups);

}  // namespace Brivane::Tessly

// `state.browser`.
#include "app/BrowserDriver.h"

#include "app/PopupHost.h"
#include "app/ScriptDriver.h"

namespace Brivane::Tessly {

// Puts the popup host's opened URLs into the driver's state; `popups` must outlive the driver's
// use of it.
void RegisterBrowserDriver(ScriptDriver& driver, PopupHost& popups) {
    driver.AddStatePart([&popups](nlohmann::json& s) { s["browser"] = popups.OpenedUrls(); });
}

}  // namespace Brivane::Tessly

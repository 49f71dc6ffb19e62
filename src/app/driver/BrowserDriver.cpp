// `state.browser`.
#include "app/driver/BrowserDriver.h"

#include "app/PopupHost.h"
#include "app/driver/ScriptDriver.h"

namespace Brivane::Tessly {

// Copies the popup host's list of requested addresses into the state whenever it is built; the
// host must outlive the callback.
void RegisterBrowserDriver(ScriptDriver& driver, PopupHost& popups) {
    driver.AddStatePart([&popups](nlohmann::json& s) { s["browser"] = popups.OpenedUrls(); });
}

}  // namespace Brivane::Tessly

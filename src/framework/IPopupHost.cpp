// Web addresses handed to the popup host's browser.
#include "framework/IPopupHost.h"

#include "engine/platform/Browser.h"
#include "framework/Common.h"

namespace Brivane {

bool OpenWebAddress(IPopupHost& host, std::string_view url, std::string_view what) {
    if (!engine::Browser::IsWebAddress(url)) {
        Common::LogWarning(Common::Format("[UIPopUp] {0} is not a web address; not opened", what));
        return false;
    }
    host.OpenUrl(std::string(url));
    return true;
}

}  // namespace Brivane

// `state.browser`.
#include "app/BrowserDriver.h"

#include <memory>
#include <string>
#include <vector>

#include "app/ScriptDriver.h"
#include "framework/UIPopUpHooks.h"

namespace Brivane::Tessly {

void RegisterBrowserDriver(ScriptDriver& driver) {
    auto opened = std::make_shared<std::vector<std::string>>();
    UIPopUpHooks& hooks = UIPopUpHooks::Get();
    hooks.OpenUrl = [opened, open = hooks.OpenUrl](const std::string& url) {
        opened->push_back(url);
        if (open) open(url);
    };
    driver.AddStatePart([opened](nlohmann::json& s) { s["browser"] = *opened; });
}

}  // namespace Brivane::Tessly

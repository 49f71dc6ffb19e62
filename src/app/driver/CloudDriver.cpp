// `state.cloud` and the `cloud` command.
#include "app/driver/CloudDriver.h"

#include "app/CloudWiring.h"
#include "app/driver/ScriptDriver.h"
#include "cloudsave/CloudSync.h"

namespace Brivane::Tessly {

// Gives scripts access to the cloud sync: a `cloud` part of the state, and one command whose first
// argument picks the action. Both callbacks hold `cloud` by reference and ask it for its sync on
// each run, so it must outlive the driver's use of them. Sync actions answer with the state read
// after the action, plus `ok`. Input that matches no branch, such as an empty argument list,
// reaches the usage error at the end.
void RegisterCloudDriver(ScriptDriver& driver, CloudSave& cloud) {
    driver.AddStatePart([&cloud](nlohmann::json& s) { s["cloud"] = cloud.Sync().State(); });
    driver.AddCommand("cloud", [&cloud](const ScriptDriver::Args& a) -> nlohmann::json {
        CloudSync& sync = cloud.Sync();
        const std::string what = a.empty() ? "" : a[0];
        auto answer = [&sync] {
            nlohmann::json j = sync.State();
            j["ok"] = true;
            return j;
        };
        if (what == "on" || what == "off") {
            sync.SetEnabled(what == "on");
            // The switch is read back because turning on can fail; the sync's own message then
            // becomes the error.
            if (what == "on" && !sync.Enabled()) return {{"error", sync.Message()}};
            return answer();
        }
        if (what == "sync" && a.size() == 1) {
            sync.OnForeground();
            return answer();
        }
        if (what == "link-code" && a.size() == 1) {
            sync.RequestLinkCode();
            return answer();
        }
        if (what == "enter" && a.size() == 2) {
            sync.EnterLinkCode(a[1]);
            return answer();
        }
        if (what == "choose" && a.size() == 2 && (a[1] == "this" || a[1] == "other")) {
            // A refusal while a choice still waits is explained by the sync's message; otherwise
            // there was nothing to choose.
            if (!sync.Choose(a[1] == "this"))
                return {{"error", sync.HasChoice() ? sync.Message() : "no choice is waiting"}};
            return answer();
        }
        if (what == "preview-choice" && a.size() == 1) {
            if (!cloud.PreviewChoice()) return {{"error", "this screen has no popups"}};
            return {{"ok", true}};
        }
        return {{"error",
                 "cloud needs on, off, sync, link-code, enter CODE, choose this|other or preview-choice"}};
    });
}

}  // namespace Brivane::Tessly

// The configuration's driver commands.
#include "app/driver/ConfigDriver.h"

#include "app/driver/ScriptDriver.h"
#include "app/Session.h"
#include "config/GameManager.h"
#include "config/RemoteConfigDataModel.h"
#include "config/RemoteServiceManager.h"

namespace Brivane::Tessly {

void RegisterConfigDriver(ScriptDriver& driver, Session& session) {
    // remote → {"ok": true, "remote": {every field of the record, in declaration order}}
    driver.AddCommand("remote", [&session](const ScriptDriver::Args&) -> nlohmann::json {
        const nlohmann::ordered_json record = RemoteConfigToJson(session.Game().RemoteConfigData());
        return {{"ok", true}, {"remote", nlohmann::json::parse(record.dump())}};
    });
    driver.AddStatePart([&session](nlohmann::json& s) {
        if (auto* service = (&session.Remote())) {
            s["remoteLoaded"] = service->IsLoadRemoteCompleted;
            s["remoteInit"] = service->IsInitSuccess.load();
        }
    });
}

}  // namespace Brivane::Tessly

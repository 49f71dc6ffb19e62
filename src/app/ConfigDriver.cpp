// The configuration's driver commands.
#include "app/ConfigDriver.h"

#include "app/ScriptDriver.h"
#include "config/GameManager.h"
#include "config/RemoteConfigDataModel.h"
#include "config/RemoteServiceManager.h"

namespace Brivane::Tessly {

void RegisterConfigDriver(ScriptDriver& driver) {
    // remote → {"ok": true, "remote": {every field of the record, in declaration order}}
    driver.AddCommand("remote", [](const ScriptDriver::Args&) -> nlohmann::json {
        const nlohmann::ordered_json record = RemoteConfigToJson(GameManager::Instance().RemoteConfigData());
        return {{"ok", true}, {"remote", nlohmann::json::parse(record.dump())}};
    });
    driver.AddStatePart([](nlohmann::json& s) {
        if (auto* service = RemoteServiceManager::InstanceIfExists()) {
            s["remoteLoaded"] = service->IsLoadRemoteCompleted;
            s["remoteInit"] = service->IsInitSuccess.load();
        }
    });
}

}  // namespace Brivane::Tessly

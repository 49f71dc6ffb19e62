// `state.cloud` and `cloud on|off|sync|link-code|enter CODE|choose this|other`.
#pragma once

namespace Brivane::Tessly {

class CloudSave;
class ScriptDriver;

void RegisterCloudDriver(ScriptDriver& driver, CloudSave& cloud);

}  // namespace Brivane::Tessly

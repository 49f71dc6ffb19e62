// Where the profile reads the configuration it seeds from: the chest content
// configuration (first theme and starter tiles) and the remote settings (first coins,
// booster unlock levels). The game manager installs its own records here; until then
// the default chest content file is read from the assets and the built-in remote
// settings are used.
#pragma once
#include <functional>

#include "config/ChestContentConfigDataModel.h"
#include "config/RemoteConfigDataModel.h"

namespace Brivane::Tessly {

class ProfileConfig {
  public:
    using ChestContentSource = std::function<const ChestContentConfigDataModel&()>;
    using RemoteConfigSource = std::function<const RemoteConfigDataModel&()>;

    static void SetChestContentSource(ChestContentSource source);
    static void SetRemoteConfigSource(RemoteConfigSource source);
    // Back to the fallbacks (tests).
    static void Reset();

    static const ChestContentConfigDataModel& ChestContentConfig();
    static const RemoteConfigDataModel& RemoteConfigData();
};

}  // namespace Brivane::Tessly

// The level screen's link to the profile: the player's level and collected pictures.
// Kept apart from the driver's board code, which needs none of the profile's records.
#include "app/BoardDriver.h"
#include "level/LevelSession.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

void UseProfileForLevels() {
    LevelSession::SetProfileAccess([] { return ProfileManager::Instance().Level(); },
                                   [](int level) { ProfileManager::Instance().SetLevel(level); },
                                   [] {
                                       const auto& ids = ProfileManager::Instance().ListTileID();
                                       return std::vector<int>(ids.begin(), ids.end());
                                   });
}

}  // namespace Brivane::Tessly

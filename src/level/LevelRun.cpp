// The level screens' record of the run.
#include "level/LevelRun.h"

#include <algorithm>

#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

void LevelRun::Select(ProfileManager& profile, int level) {
    profile.SetLevel(std::max(level, 1));
    m_lastError.clear();
}

}  // namespace Brivane::Tessly

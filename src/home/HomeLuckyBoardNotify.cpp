// The lucky board badge source.
#include "home/HomeLuckyBoardNotify.h"

#include "profile/BVPlayerPrefsDefine.h"

namespace Brivane::Tessly {

bool HomeLuckyBoardNotify::CanShowNotify() const {
    return !BVPlayerPrefsDefine::IsUsedFreeRollToday(m_prefs, m_clock);
}

}  // namespace Brivane::Tessly

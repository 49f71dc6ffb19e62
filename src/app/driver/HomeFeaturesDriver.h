// The lucky board, the daily calendar and the golden quest in the scripted driver:
// `state` gains `lucky_board`, `daily` and `golden_quest`; `daily-pick N` chooses day N
// of the shown calendar and `golden-set GOLD EARNED [STEP]` sets the quest's values.
#pragma once
#include "app/driver/ScriptDriver.h"

namespace engine {
class Engine;
}

namespace Brivane::Tessly {

class Session;

void RegisterHomeFeaturesDriver(ScriptDriver& driver, Session& session);

}  // namespace Brivane::Tessly

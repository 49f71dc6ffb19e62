// Looking up a level's difficulty label.
#include "config/ListLevelDifficultConfig.h"

namespace Brivane::Tessly {

LevelDifficulty ListLevelDifficultConfig::GetDifficulty(std::int32_t level) const {
    for (const auto& entry : ListLevels) {
        if (entry.Level == level) return entry.Difficulty;
    }
    return LevelDifficulty::Normal;
}

}  // namespace Brivane::Tessly

// Which authored level a level index plays. Levels 1..LAST_AUTHORED_LEVEL are played as they
// are; past the last one the player goes round levels FIRST_CYCLED_LEVEL..LAST_AUTHORED_LEVEL
// in a fixed cycle (501 plays 101, 502 plays 102, ..., 900 plays 500, 901 plays 101 again),
// past the daily levels, so the later levels keep the harder boards and every play of one
// index is the same board.
#pragma once

namespace Brivane::Tessly {

struct LevelCycle {
    static constexpr int LAST_AUTHORED_LEVEL = 500;
    static constexpr int FIRST_CYCLED_LEVEL = 101;

    // Indices below 1 play level 1.
    static constexpr int AuthoredLevelIndex(int levelIndex) {
        if (levelIndex < 1) return 1;
        if (levelIndex <= LAST_AUTHORED_LEVEL) return levelIndex;
        constexpr int span = LAST_AUTHORED_LEVEL - FIRST_CYCLED_LEVEL + 1;
        return FIRST_CYCLED_LEVEL + (levelIndex - LAST_AUTHORED_LEVEL - 1) % span;
    }
};

}  // namespace Brivane::Tessly

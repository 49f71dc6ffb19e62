// What the board reads from the rest of the game when a level is set up: the player's level
// and collected pictures, the daily mode, the level data version and the debug settings.
// The level controller fills one in from the profile, the game manager, the remote settings
// and the build settings; each member has the value the game uses when nothing says otherwise.
#pragma once
#include <functional>
#include <vector>

#include "config/GoldenTileQuestConfigDataModel.h"

namespace Brivane::Tessly {

// The part of the debug settings the board reads.
struct BoardDebugConfig {
    int VersionData = 1;     // level data version used instead of the remote one
    bool UseNewData = true;  // false: old-format level files
};

struct BoardContext {
    // Player profile.
    int Level = 1;                // current (next unplayed) level, 1-based
    std::vector<int> ListTileID;  // collected tile pictures, in stored order

    // Game manager.
    bool IsPlayingDailyMode = false;
    int DailyLevelIndex = 0;                     // the daily level's index, read in daily mode
    std::function<void()> CheckIsOpenGoldenMap;  // refreshes the golden-mode flag; may be empty
    // The player's golden-mode flag, read after the refresh above; empty: golden mode is off.
    std::function<bool()> IsEnableGoldenMode;
    // The golden tile quest record (first golden level and how often one comes).
    GoldenTileQuestConfigDataModel GoldenTilesData;
    // The tap's light vibration, which follows the player's vibration switch; may be empty.
    std::function<void()> TriggerVibration;

    // Remote settings.
    int VersionLevelData = 1;

    // Build settings.
    bool IsDebugMode = false;
    BoardDebugConfig DebugConfig;
    int CurrentLevelIndex = 0;  // a positive value set in the screen layout, honoured in debug mode
};

}  // namespace Brivane::Tessly

// The order of the debug panel's closing steps.
#include "debug/GMToolClosing.h"

#include "config/BVGameConfig.h"

namespace Brivane::Tessly {

// Turns the debug record into calls on the steps interface, skipping values that mean no change.
// The last four calls are made every time, after the level, counts and tile set, so that whoever
// reacts to them finds the new values in place.
void RunGMToolClosingSteps(const BVDebugDataModel& debug, GMToolClosingSteps& steps) {
    if (debug.CurrentLevel > 0) steps.SetLevel(debug.CurrentLevel);

    const std::pair<BoosterType, int> boosters[] = {
        {BoosterType::Pop, debug.BoosterPopCount},
        {BoosterType::Shuffle, debug.BoosterShuffleCount},
        {BoosterType::Undo, debug.BoosterUndoCount},
        {BoosterType::ExtraSlot, debug.BoosterExtraSlotCount},
        {BoosterType::AutoSelect, debug.BoosterAutoSelecCount},
    };
    for (const auto& [type, count] : boosters)
        if (count > 0) steps.SetBoosterCount(type, count);

    // Zero is a usable set number, so the test differs from the ones above.
    if (debug.TileSet >= 0) steps.ApplyTileSet(debug.TileSet);
    steps.PostDisplayBooster();
    steps.ReloadLevelDifficulty();
    steps.PostChangeLevelDataVersion();
    steps.CloseAndSave();
}

}  // namespace Brivane::Tessly

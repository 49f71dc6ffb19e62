// What closing the debug panel does to the rest of the game, step by step, behind a
// small interface so the order of the steps can be checked on its own.
#pragma once
#include "profile/BoosterType.h"

namespace Brivane {
class BVDebugDataModel;
}

namespace Brivane::Tessly {

class GMToolClosingSteps {
  public:
    virtual ~GMToolClosingSteps() = default;
    virtual void SetLevel(int level) = 0;
    virtual void SetBoosterCount(BoosterType type, int count) = 0;
    // Loads that chest content set into the game manager, re-seeds the player's themes
    // and tiles from it and saves the player's record.
    virtual void ApplyTileSet(int tileSet) = 0;
    virtual void PostDisplayBooster() = 0;
    virtual void ReloadLevelDifficulty() = 0;
    virtual void PostChangeLevelDataVersion() = 0;
    // Hides the panel and writes the debug record to "debug_data".
    virtual void CloseAndSave() = 0;
};

// Runs the closing steps for `debug`, in order: the level when positive; each booster
// with a positive count (Pop, Shuffle, Undo, ExtraSlot, AutoSelect); the tile set when
// not negative; the booster redraw; the level difficulty list; the data-version event;
// then the close and the write.
void RunGMToolClosingSteps(const BVDebugDataModel& debug, GMToolClosingSteps& steps);

}  // namespace Brivane::Tessly

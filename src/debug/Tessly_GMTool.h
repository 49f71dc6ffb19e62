// The game's debug panel: the panel of GMManager whose closing hands the debug
// settings to the game (player's level, booster counts, tile set), redraws the
// screens that show them and then hides the panel and writes the debug record.
#pragma once
#include "debug/GMManager.h"

namespace Brivane::Tessly {

class Tessly_GMTool : public GMManager {
  public:
    using GMManager::GMManager;
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;
};

}  // namespace Brivane::Tessly

// Carries out a level's end on the player's record: reads what a win is worth, grants it in
// one go and saves; later grants the result's advertisement bonuses of that win.
#pragma once
#include <functional>

#include "level/LevelOutcome.h"
#include "level/LevelServices.h"

namespace Brivane::Tessly {

class LevelRewards {
  public:
    explicit LevelRewards(const LevelServices& services) : m_services(services) {}

    // What a win is worked out from: the record and the settings now, and the golden tiles
    // taken on a golden level.
    WinInputs ReadWin(bool isGoldenLevel, int goldCollected);
    // Grants a win (lives, point, coins, gold, chests, the daily mark, the next level,
    // the wins in a row), reports the completed main-track level and saves.
    void ApplyWin(const WinInputs& in, const WinOutcome& outcome);
    // Reads, works out and grants a win, drawing the chest's booster with the game's random.
    WinOutcome Win(bool isGoldenLevel, int goldCollected);
    // An advertisement bonus of the last win; each is granted once.
    void ApplyBonus(const WinOutcome& outcome, WinBonus bonus);

  private:
    LevelServices m_services;
};

}  // namespace Brivane::Tessly

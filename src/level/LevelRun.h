// What the level screens keep from one attempt to the next while the game runs (the session
// owns it): why the last level could not be set up, and the wins in a row since the start.
#pragma once
#include <string>

namespace Brivane::Tessly {

class ProfileManager;

class LevelRun {
  public:
    // The level the next level screen plays (1 or more), the last set-up's error cleared.
    void Select(ProfileManager& profile, int level);

    // Why the last set-up failed; empty after a good one.
    const std::string& LastError() const { return m_lastError; }
    void SetLastError(std::string error) { m_lastError = std::move(error); }

    // Wins counted since the game started; every ResultDisableContinueCount-th offers only
    // the way home and starts the count again.
    int WinsInARow() const { return m_winsInARow; }
    void SetWinsInARow(int wins) { m_winsInARow = wins; }

  private:
    std::string m_lastError;
    int m_winsInARow = 0;
};

}  // namespace Brivane::Tessly

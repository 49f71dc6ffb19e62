// The player's level and collected tile pictures as the level screen sees them. Until the
// profile is wired in they live here in memory (level 1, pictures 0..11); the app replaces
// the accessors with the profile's. Also keeps why the last level could not be set up.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "board/BoardContext.h"

namespace Brivane::Tessly {

class LevelSession {
  public:
    static constexpr int DEFAULT_PICTURE_COUNT = 12;

    static int Level();
    static void SetLevel(int level);
    static std::vector<int> ListTileID();

    // The profile's accessors; an empty function keeps the in-memory value.
    static void SetProfileAccess(std::function<int()> getLevel, std::function<void(int)> setLevel,
                                 std::function<std::vector<int>()> listTileID);
    // The board's view of the player and the game for a level's set-up.
    static BoardContext MakeBoardContext();

    // Why the last set-up failed; empty after a good one.
    static const std::string& LastError();
    static void SetLastError(std::string error);

    // Back to level 1 and the default pictures, the profile's accessors dropped (tests).
    static void Reset();
};

}  // namespace Brivane::Tessly

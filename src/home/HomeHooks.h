// What the home screens need from the game manager: starting a level, the difficulty of
// a level, the collections database and whether golden mode is on. Each has a working
// default (see HomeHooks.cpp); the app replaces them once the game manager is wired, and
// tests replace them to observe the calls.
#pragma once
#include <functional>
#include <string>

#include "config/ChestContentConfigDataModel.h"
#include "config/ListLevelDifficultConfig.h"

namespace Brivane::Tessly {

struct HomeHooks {
    // Starts the player's level from `location` ("home", "home_small", "popup_required").
    std::function<void(const std::string& location)> PlayGame;
    // Difficulty of a player level; Normal when no record is loaded.
    std::function<LevelDifficulty(int level)> GetDifficulty;
    // The collections (themes and tiles) in list order.
    std::function<const ChestContentConfigDataModel&()> ChestContent;
    std::function<bool()> IsGoldenMode;

    static HomeHooks& Get();
    static void Reset();
};

// Every level start of the home screens goes through the game manager's one path: the
// life check and debit, the level scene behind the curtain and the level-start events.
void PlayLevelFromHome(const std::string& location);

}  // namespace Brivane::Tessly

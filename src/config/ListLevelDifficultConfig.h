// Difficulty labels per level: they choose the look of the play and booster buttons.
// A level without a label, or with no record loaded, is Normal.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

// Stored as its integer value.
enum class LevelDifficulty : std::int32_t { Normal = 0, Hard = 1, SuperHard = 2 };

class LevelDifficultConfigDataModel {
  public:
    std::int32_t Level = 0;  // player level number
    LevelDifficulty Difficulty = LevelDifficulty::Normal;

    bool operator==(const LevelDifficultConfigDataModel&) const = default;
    ENGINE_RECORD(LevelDifficultConfigDataModel, Level, Difficulty)
};

class ListLevelDifficultConfig {
  public:
    std::vector<LevelDifficultConfigDataModel> ListLevels;

    // The label of the first entry for `level`; Normal when there is none.
    LevelDifficulty GetDifficulty(std::int32_t level) const;

    bool operator==(const ListLevelDifficultConfig&) const = default;
    ENGINE_RECORD(ListLevelDifficultConfig, ListLevels)
};

}  // namespace Brivane::Tessly

// The collections of tile themes that the collection chest unlocks step by step. The
// first step of the first collection is the starter set a new player owns.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

// One collection chest.
class ChestContentBlockStep {
  public:
    std::int32_t LevelCount = 0;         // levels to win to fill this chest
    std::int32_t ThemeId = 0;            // theme unlocked; 0 or less unlocks none
    std::int32_t PointAmount = 0;        // carried in the file
    std::vector<std::int32_t> ListTile;  // tile picture ids unlocked

    bool operator==(const ChestContentBlockStep&) const = default;
    ENGINE_RECORD(ChestContentBlockStep, LevelCount, ThemeId, PointAmount, ListTile)
};

// One collection.
class ChestContentBlock {
  public:
    std::string CollectionDisplayName;
    std::int32_t CollectionBackGroundColor = 0;  // index into the title backgrounds
    std::vector<ChestContentBlockStep> ListChestContentBlockSteps;

    bool operator==(const ChestContentBlock&) const = default;
    ENGINE_RECORD(ChestContentBlock, CollectionDisplayName, CollectionBackGroundColor,
                  ListChestContentBlockSteps)
};

class ChestContentConfigDataModel {
  public:
    std::vector<ChestContentBlock> ListChestContent;

    // Steps are numbered in one run from 0 across all collections in list order. The
    // step with that number, or nullptr when the index is negative or past the last.
    const ChestContentBlockStep* GetStepByIndex(int index) const;
    // The starter set (step 0), or nullptr for an empty record.
    const ChestContentBlockStep* FirstStep() const { return GetStepByIndex(0); }
    int TotalSteps() const;

    bool operator==(const ChestContentConfigDataModel&) const = default;
    ENGINE_RECORD(ChestContentConfigDataModel, ListChestContent)
};

}  // namespace Brivane::Tessly

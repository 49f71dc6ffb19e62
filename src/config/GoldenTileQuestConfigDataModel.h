// The golden tile quest: from which level golden levels appear, how often, how long a
// quest lasts, and the reward steps that collected golden value unlocks in turn.
#pragma once
#include <cstdint>
#include <vector>

#include "config/GiftConfigDataModel.h"
#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

class GoldenTileQuestStep {
  public:
    std::int32_t TargetGoldenTileCount = 0;  // golden value that finishes the step
    GiftConfigDataModel Gift;

    bool operator==(const GoldenTileQuestStep&) const = default;
    ENGINE_RECORD(GoldenTileQuestStep, TargetGoldenTileCount, Gift)
};

class GoldenTileQuestConfigDataModel {
  public:
    std::int32_t FirstLevelToShow = 14;  // golden mode opens here; also the first golden level
    std::int32_t TargetQuestDurationAsDay = 3;
    std::int32_t LevelFrequency = 2;  // every this many levels after FirstLevelToShow is golden
    std::vector<GoldenTileQuestStep> ListGoldenTileQuestSteps;

    bool operator==(const GoldenTileQuestConfigDataModel&) const = default;
    ENGINE_RECORD(GoldenTileQuestConfigDataModel, FirstLevelToShow, TargetQuestDurationAsDay, LevelFrequency,
                  ListGoldenTileQuestSteps)
};

}  // namespace Brivane::Tessly

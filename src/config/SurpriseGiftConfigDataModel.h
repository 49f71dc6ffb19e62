// Surprise gifts offered when certain levels start: fixed gifts by level up to a
// level, then a random gift of the list every few levels.
#pragma once
#include <cstdint>
#include <vector>

#include "config/GiftConfigDataModel.h"
#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

class SurpriseGiftStep {
  public:
    std::int32_t LevelGift = 0;  // the level at which this gift is fixed
    GiftConfigDataModel GiftConfig;

    bool operator==(const SurpriseGiftStep&) const = default;
    ENGINE_RECORD(SurpriseGiftStep, LevelGift, GiftConfig)
};

class SurpriseGiftConfigDataModel {
  public:
    std::int32_t RandomGiftAmount = 2;    // carried in the file
    std::int32_t LevelMaxFixedGift = 20;  // up to this level only fixed gifts
    std::int32_t LevelFrequency = 4;      // beyond it, every this many levels a random gift
    std::vector<SurpriseGiftStep> ListSurpriseGift;

    bool operator==(const SurpriseGiftConfigDataModel&) const = default;
    ENGINE_RECORD(SurpriseGiftConfigDataModel, RandomGiftAmount, LevelMaxFixedGift, LevelFrequency,
                  ListSurpriseGift)
};

}  // namespace Brivane::Tessly

// The reward chest that fills up as levels are won: its periods, coins, first-chest
// unlimited lives and the weights of its booster draw.
#pragma once
#include <cstdint>

#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

class ChestGiftDataModel {
  public:
    std::int32_t GiftPeriod = 10;       // levels per chest once the first chest has been taken
    std::int32_t FirstGiftPeriod = 1;   // levels for the very first chest
    std::int32_t FirstChestCoin = 200;  // coins in the first chest
    std::int32_t FirstChestLimitlessLifeDuration = 1800;  // seconds, first chest only; <= 0 grants none
    std::int32_t CoinChestMinium = 20;                    // coins in every later chest
    std::int32_t ShuffleRatio = 30;
    std::int32_t UndoRatio = 30;
    std::int32_t PopRatio = 30;
    std::int32_t ShuffleCount = 1;
    std::int32_t UndoCount = 1;
    std::int32_t PopCount = 1;

    bool operator==(const ChestGiftDataModel&) const = default;
    ENGINE_RECORD(ChestGiftDataModel, GiftPeriod, FirstGiftPeriod, FirstChestCoin,
                  FirstChestLimitlessLifeDuration, CoinChestMinium, ShuffleRatio, UndoRatio, PopRatio,
                  ShuffleCount, UndoCount, PopCount)
};

}  // namespace Brivane::Tessly

// One reward as the databases write it: what is given and how much.
#pragma once
#include <cstdint>

#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

// Stored as its integer value.
enum class GiftTypeDataModel : std::int32_t {
    None = 0,
    Coin = 1,
    BoosterShuffle = 2,
    BoosterUndo = 3,
    BoosterPop = 4,
    Point = 5,
    UnlimitedLife = 6,
    BoosterExtraSlot = 7,
    BoosterAutoSelect = 8,
};

// Which booster picture a booster reward shows (0 Undo, 1 Pop, 2 Shuffle, 3 ExtraSlot,
// 4 AutoSelect); 0 for every other reward.
constexpr int BoosterIconIndex(GiftTypeDataModel type) {
    switch (type) {
        case GiftTypeDataModel::BoosterShuffle: return 2;
        case GiftTypeDataModel::BoosterPop: return 1;
        case GiftTypeDataModel::BoosterExtraSlot: return 3;
        case GiftTypeDataModel::BoosterAutoSelect: return 4;
        default: return 0;
    }
}

class GiftConfigDataModel {
  public:
    std::int32_t Amount = 0;  // coins, boosters, points, or seconds of unlimited lives
    GiftTypeDataModel GiftType = GiftTypeDataModel::None;

    bool operator==(const GiftConfigDataModel&) const = default;
    ENGINE_RECORD(GiftConfigDataModel, Amount, GiftType)
};

}  // namespace Brivane::Tessly

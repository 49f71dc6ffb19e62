// One version of the lucky board's prizes, in board order, and the weighted draw over
// the prizes the player has not claimed yet.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "config/GiftConfigDataModel.h"
#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

class LuckyBoardItemConfigDataModel {
  public:
    std::int32_t ID = 0;  // the player's board record refers to items by it
    GiftTypeDataModel GiftType = GiftTypeDataModel::None;
    std::int32_t Quantity = 0;
    float Rate = 0.0f;  // weight in the draw

    bool operator==(const LuckyBoardItemConfigDataModel&) const = default;
    ENGINE_RECORD(LuckyBoardItemConfigDataModel, ID, GiftType, Quantity, Rate)
};

class LuckyBoardConfig {
  public:
    // Whether the player's board marks the item with this id claimed (an id the board
    // does not list counts as unclaimed).
    using IsClaimed = std::function<bool(std::int32_t id)>;

    std::vector<LuckyBoardItemConfigDataModel> ListItemConfigs;

    // Sum of the rates of the unclaimed items.
    float TotalRatio(const IsClaimed& isClaimed) const;
    // Draws r uniformly from [0, TotalRatio] with the shared generator and picks by it;
    // none when every item is claimed.
    std::optional<LuckyBoardItemConfigDataModel> GetRandomItem(const IsClaimed& isClaimed) const;
    // The first unclaimed item, in list order, whose running sum of rates reaches r.
    std::optional<LuckyBoardItemConfigDataModel> PickItem(const IsClaimed& isClaimed, float r) const;
    // The item with this id, or nullptr.
    const LuckyBoardItemConfigDataModel* FindItem(std::int32_t id) const;

    bool operator==(const LuckyBoardConfig&) const = default;
    ENGINE_RECORD(LuckyBoardConfig, ListItemConfigs)
};

}  // namespace Brivane::Tessly

// The lucky board's weighted draw.
#include "config/LuckyBoardConfig.h"

#include "engine/core/Random.h"

namespace Brivane::Tessly {
namespace {
bool Claimed(const LuckyBoardConfig::IsClaimed& isClaimed, std::int32_t id) {
    return isClaimed && isClaimed(id);
}
}  // namespace

float LuckyBoardConfig::TotalRatio(const IsClaimed& isClaimed) const {
    float total = 0.0f;
    for (const auto& item : ListItemConfigs) {
        if (!Claimed(isClaimed, item.ID)) total += item.Rate;
    }
    return total;
}

std::optional<LuckyBoardItemConfigDataModel> LuckyBoardConfig::GetRandomItem(
    const IsClaimed& isClaimed) const {
    return PickItem(isClaimed, engine::Random::Range(0.0f, TotalRatio(isClaimed)));
}

std::optional<LuckyBoardItemConfigDataModel> LuckyBoardConfig::PickItem(const IsClaimed& isClaimed,
                                                                        float r) const {
    float sum = 0.0f;
    const LuckyBoardItemConfigDataModel* last = nullptr;
    for (const auto& item : ListItemConfigs) {
        if (Claimed(isClaimed, item.ID)) continue;
        sum += item.Rate;
        last = &item;
        if (r <= sum) return item;
    }
    // A draw at the very top of the range can pass the running sum by rounding alone;
    // it belongs to the last unclaimed item.
    if (last) return *last;
    return std::nullopt;
}

const LuckyBoardItemConfigDataModel* LuckyBoardConfig::FindItem(std::int32_t id) const {
    for (const auto& item : ListItemConfigs) {
        if (item.ID == id) return &item;
    }
    return nullptr;
}

}  // namespace Brivane::Tessly

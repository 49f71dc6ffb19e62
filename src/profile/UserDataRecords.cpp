// Lucky board cell lookups.
#include "profile/UserDataRecords.h"

#include <algorithm>

namespace Brivane::Tessly {

// The cells are copied out, so marking one of them claimed changes nothing on the board itself.
// With no cell left to claim the result is an empty vector.
std::vector<ItemLuckyboardData> UserLuckyBoardData::GetAvailableItem() const {
    std::vector<ItemLuckyboardData> available;
    for (const auto& item : ListItemLuckyBoard)
        if (!item.Claimed) available.push_back(item);
    return available;
}

bool UserLuckyBoardData::IsClaimedAllItems() const {
    return std::all_of(ListItemLuckyBoard.begin(), ListItemLuckyBoard.end(),
                       [](const ItemLuckyboardData& item) { return item.Claimed; });
}

}  // namespace Brivane::Tessly

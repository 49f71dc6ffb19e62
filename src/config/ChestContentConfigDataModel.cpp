// Numbering the collection steps in one run across the collections.
#include "config/ChestContentConfigDataModel.h"

namespace Brivane::Tessly {

// Walks the collections in order, taking each one's step count off the index until the rest falls
// inside one. With collections of 3 and 4 steps, index 5 becomes 2 and gives the second
// collection's third step.
const ChestContentBlockStep* ChestContentConfigDataModel::GetStepByIndex(int index) const {
    if (index < 0) return nullptr;
    std::size_t remaining = static_cast<std::size_t>(index);
    for (const auto& block : ListChestContent) {
        const auto& steps = block.ListChestContentBlockSteps;
        if (remaining < steps.size()) return &steps[remaining];
        remaining -= steps.size();
    }
    return nullptr;
}

int ChestContentConfigDataModel::TotalSteps() const {
    std::size_t total = 0;
    for (const auto& block : ListChestContent) total += block.ListChestContentBlockSteps.size();
    return static_cast<int>(total);
}

}  // namespace Brivane::Tessly

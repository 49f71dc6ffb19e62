// The five boosters, by their stable numbers.
#pragma once

namespace Brivane::Tessly {

enum class BoosterType : int { Undo = 0, Shuffle = 1, Pop = 2, ExtraSlot = 3, AutoSelect = 4 };

}  // namespace Brivane::Tessly

// Which levels are golden and which tiles of a golden level carry an overlay: plain rules on
// numbers, so the board screen, its tests and the tools agree.
#pragma once
#include <vector>

namespace Brivane::Tessly::GoldenMap {

// Golden mode on and (level - first) divisible by the frequency (remainder with the sign of
// level - first); a frequency of 0 makes only the first level golden.
bool IsGoldenLevel(bool goldenModeOn, int level, int firstLevelToShow, int levelFrequency);
// Golden tiles of a level: 3a + 3 for a drawn from {1, 2, 3}, at most every tile.
int GoldenCount(int tilesCount, int a);
// Draws a layer gets: G / Y each, the bottom layer also the remainder. A layer with fewer
// tiles than its draws hands the rest to the other layers, bottom first.
std::vector<int> DrawsPerLayer(int golden, const std::vector<int>& layerSizes);
// Distinct indices into the board list (layers lie there one after the other, bottom first):
// each layer's draws picked uniformly within its range, a tile drawn twice drawn again.
std::vector<int> ChooseGoldenTiles(int golden, const std::vector<int>& layerSizes);

}  // namespace Brivane::Tessly::GoldenMap

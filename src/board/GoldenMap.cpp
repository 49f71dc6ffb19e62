// Golden levels and the choice of golden tiles.
#include "board/GoldenMap.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "engine/core/Random.h"

namespace Brivane::Tessly::GoldenMap {

// Decides whether a level is golden, how many golden tiles it gets and which ones.
// ChooseGoldenTiles takes its quotas from DrawsPerLayer, which caps each at the layer's size; the
// random loop needs that cap to end.
bool IsGoldenLevel(bool goldenModeOn, int level, int firstLevelToShow, int levelFrequency) {
    if (!goldenModeOn) return false;
    // Must come before the remainder, which would divide by zero.
    if (levelFrequency == 0) return level == firstLevelToShow;
    return (level - firstLevelToShow) % levelFrequency == 0;  // C++ truncates toward zero
}

int GoldenCount(int tilesCount, int a) {
    // For a = 2 this is 9, or 7 on a board of 7 tiles.
    return std::max(0, std::min(tilesCount, 3 * a + 3));
}

std::vector<int> DrawsPerLayer(int golden, const std::vector<int>& layerSizes) {
    const int layers = static_cast<int>(layerSizes.size());
    std::vector<int> draws(layers, 0);
    if (layers == 0 || golden <= 0) return draws;
    for (int& d : draws) d = golden / layers;
    // For 9 golden tiles on layers of 2, 3, 4 and 6 the draws start as 3, 2, 2, 2; the bottom is
    // cut to 2 and layer 1 takes the spare one, giving 2, 3, 2, 2.
    draws[0] += golden % layers;
    int rest = 0;
    for (int i = 0; i < layers; ++i) {
        const int room = std::max(0, layerSizes[i]);
        if (draws[i] > room) {
            rest += draws[i] - room;
            draws[i] = room;
        }
    }
    for (int i = 0; i < layers && rest > 0; ++i) {
        const int take = std::min(rest, std::max(0, layerSizes[i]) - draws[i]);
        draws[i] += take;
        rest -= take;
    }
    return draws;
}

std::vector<int> ChooseGoldenTiles(int golden, const std::vector<int>& layerSizes) {
    const std::vector<int> draws = DrawsPerLayer(golden, layerSizes);
    std::vector<int> chosen;
    int first = 0;
    for (std::size_t i = 0; i < layerSizes.size(); ++i) {
        const int size = std::max(0, layerSizes[i]);
        std::set<int> picked;
        while (static_cast<int>(picked.size()) < draws[i]) {
            const int index = first + engine::Random::Range(0, size);
            if (picked.insert(index).second) chosen.push_back(index);
        }
        first += size;
    }
    return chosen;
}

}  // namespace Brivane::Tessly::GoldenMap

// The reference player's choice of tile.
#include "board/ReferencePlayer.h"

#include <algorithm>

namespace Brivane::Tessly {

namespace {
// A picture missing from the map counts as 0; find is used because the map is const and must not
// gain entries.
int Count(const std::map<int, int>& m, int key) {
    const auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}
}  // namespace

std::vector<ReferencePlayer::FreeTile> ReferencePlayer::Order(std::vector<FreeTile> free,
                                                              const std::map<int, int>& holding,
                                                              std::mt19937_64& rng) {
    std::map<int, int> freeOfPicture;
    for (const FreeTile& t : free) ++freeOfPicture[t.Picture];
    std::vector<std::pair<std::uint64_t, FreeTile>> keyed;
    keyed.reserve(free.size());
    for (const FreeTile& t : free) {
        // The free count is capped at 3, below the weight of 8, so one held copy beats any number
        // of free ones: one held and one free gives 9, none held and five free gives 3.
        const std::uint64_t promise =
            static_cast<std::uint64_t>(Count(holding, t.Picture)) * 8 +
            static_cast<std::uint64_t>(std::min(Count(freeOfPicture, t.Picture), 3));
        // The promise fills the high 32 bits and a random draw the low 32, so the draw decides
        // only between equal promises.
        keyed.emplace_back(promise << 32 | (rng() >> 32), t);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<FreeTile> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}

bool ReferencePlayer::IsSafe(int picture, int holderCount, int slots, const std::map<int, int>& holding,
                             const std::map<int, int>& freeOfPicture) {
    const int room = slots - holderCount;
    const int have = Count(holding, picture);
    if (room >= 3) return true;
    // The free count must include the tile about to be taken: one held and two free make 3, which
    // is enough.
    if (room == 2) return have >= 1 && have + Count(freeOfPicture, picture) >= 3;
    return have >= 2;
}

}  // namespace Brivane::Tessly

// The reference player's choice of tile: one rule shared by the game's autoplay and the level
// tool, so that the win rates the tool measures are the ones the game's reference player
// meets. It completes a triple when it can, else adds to a picture already in the holder,
// else takes the picture with the most free copies (three or more count alike). Among tiles
// of equal promise it takes any one of them with equal chance: it does not look at layers,
// as a player who taps what matches does not. (Which copy it takes matters a great deal:
// always taking the copy lowest on the board, which uncovers nothing, loses most levels past
// the first dozen; always the topmost wins nearly all of them.)
#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace Brivane::Tessly {

struct ReferencePlayer {
    struct FreeTile {
        int Cell = 0;
        int Picture = 0;
    };

    // The free tiles in the order the player would tap them (best first); `holding` is the
    // holder's tiles of each picture. Ties are broken by draws from `rng`.
    static std::vector<FreeTile> Order(std::vector<FreeTile> free, const std::map<int, int>& holding,
                                       std::mt19937_64& rng);

    // Whether taking a tile of `picture` keeps the level alive a while: with three free slots
    // or more anything goes; with two, only a picture the holder has and the board can
    // complete; with one, only the tile that completes a triple. A player who is not safe
    // reaches for a booster.
    static bool IsSafe(int picture, int holderCount, int slots, const std::map<int, int>& holding,
                       const std::map<int, int>& freeOfPicture);

    // The boosters the reference player may use in one attempt (one of each kind it has
    // unlocked, these many in all) and the continues it takes after a full holder.
    static constexpr int MAX_BOOSTERS_PER_ATTEMPT = 4;
    static constexpr int MAX_CONTINUES_PER_ATTEMPT = 1;
};

}  // namespace Brivane::Tessly

// The lucky board's rules without a screen: the ring of cells around a rectangle, the
// daily rebuild with its shuffle, which cell a drawn prize sits on, and the roll's steps
// (which cells it visits, which it skips, and how long it pauses on each).
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "config/LuckyBoardConfig.h"
#include "engine/core/Math.h"
#include "profile/UserDataRecords.h"

namespace Brivane::Tessly {

struct LuckyBoardRollStep {
    int Point = 0;         // ring index the highlight is on
    bool Skipped = false;  // a claimed cell: no pause, no sound
    float Interval = 0;    // seconds to wait on it
};

struct UIPopUpLuckyBoardModel {
    static constexpr float BASE_INTERVAL = 0.025f;

    // Top row left to right, right column down, bottom row right to left, left column
    // up: 2·R + 2·C − 4 points (fewer for a ring thinner than 2 × 2).
    static std::vector<engine::Vec2> BuildRingPoints(engine::Vec2 first, float horizontalSpacing,
                                                     float verticalSpacing, int rows, int columns);

    // The board is rebuilt when every prize is claimed or it was built on another day of the month.
    static bool NeedsRebuild(const UserLuckyBoardData& board, int todayDayOfMonth);
    // Fisher–Yates in place with a generator seeded by `seed`.
    static void Shuffle(std::vector<LuckyBoardItemConfigDataModel>& items, std::uint32_t seed);
    // Clears the player's board and lays one unclaimed cell per item at the ring points
    // in the items' order, dated `todayDayOfMonth`.
    static void Rebuild(UserLuckyBoardData& board, const std::vector<LuckyBoardItemConfigDataModel>& items,
                        const std::vector<engine::Vec2>& points, int todayDayOfMonth);

    // The index of the ring point at `position` (within a squared distance of 1e-10), or -1.
    static int RingIndexOf(const std::vector<engine::Vec2>& points, engine::Vec2 position);

    // Steps of a roll: T = a − (a mod N) + target steps after step 0, so the last one lands
    // on `target`; `drawA` is drawn from 8·N to 9·N − 1. `claimedAt(point)` tells skipped cells.
    static int StepCount(int drawA, int ringSize, int target);
    static float StepInterval(int totalSteps, int k, int ringSize);
    static std::vector<LuckyBoardRollStep> PlanRoll(int drawA, int ringSize, int target,
                                                    const std::vector<bool>& claimedAtPoint);

    // Booster icon index by gift type, prize background index by quantity.
    static int IconIndex(GiftTypeDataModel type);
    static int BackgroundIndex(int quantity);
};

}  // namespace Brivane::Tessly

// The lucky board's ring, rebuild, prize cell and roll steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Random.h"
#include "home/UIPopUpLuckyBoardModel.h"

namespace Brivane::Tessly {
namespace {

// Builds a prize list whose entries differ only in ID: index i holds ID i + 1, and all share gift,
// quantity and a Rate of 1. Tests can therefore follow an item by its ID alone, and a test about
// weights must set the rates itself.
std::vector<LuckyBoardItemConfigDataModel> Items(int count) {
    std::vector<LuckyBoardItemConfigDataModel> items;
    for (int i = 1; i <= count; ++i) {
        LuckyBoardItemConfigDataModel item;
        item.ID = i;
        item.GiftType = GiftTypeDataModel::BoosterUndo;
        item.Quantity = 1;
        item.Rate = 1;
        items.push_back(item);
    }
    return items;
}

TEST(LuckyBoardRing, FiveByFiveRingRunsClockwiseFromTheTopLeft) {
    // The first point is the top-left corner and y falls going down. Indices 0 to 4 run along the
    // top, 5 to 8 down the right side, 9 to 12 back along the bottom and 13 to 15 up the left,
    // stopping one cell short of the start.
    const auto points = UIPopUpLuckyBoardModel::BuildRingPoints({-300, 300}, 150, 150, 5, 5);
    ASSERT_EQ(points.size(), 16u);
    const std::vector<std::pair<float, float>> expected = {
        {-300, 300},  {-150, 300},  {0, 300},    {150, 300},  {300, 300}, {300, 150},
        {300, 0},     {300, -150},  {300, -300}, {150, -300}, {0, -300},  {-150, -300},
        {-300, -300}, {-300, -150}, {-300, 0},   {-300, 150}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_FLOAT_EQ(points[i].x, expected[i].first) << i;
        EXPECT_FLOAT_EQ(points[i].y, expected[i].second) << i;
    }
}

TEST(LuckyBoardRing, CountIsTwiceRowsPlusTwiceColumnsLessFour) {
    // Adding rows and columns twice counts each corner twice, hence the four taken off: 4x6 gives
    // 8 + 12 - 4 = 16. With two rows there is no inside, so 2x7 gives 14, the whole grid.
    for (auto [r, c] : std::vector<std::pair<int, int>>{{3, 3}, {4, 6}, {6, 4}, {5, 5}, {2, 7}}) {
        const auto points = UIPopUpLuckyBoardModel::BuildRingPoints({0, 0}, 10, 10, r, c);
        EXPECT_EQ(int(points.size()), 2 * r + 2 * c - 4) << r << "x" << c;
        // Comparing each pair catches a corner emitted twice, which a correct count alone could
        // hide.
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t j = i + 1; j < points.size(); ++j)
                EXPECT_FALSE(points[i].x == points[j].x && points[i].y == points[j].y) << r << "x" << c;
    }
}

TEST(LuckyBoardRebuild, NewDayOrEveryPrizeClaimedRebuilds) {
    UserLuckyBoardData board;
    EXPECT_TRUE(UIPopUpLuckyBoardModel::NeedsRebuild(board, 5));  // never built
    const auto points = UIPopUpLuckyBoardModel::BuildRingPoints({0, 0}, 10, 10, 5, 5);
    UIPopUpLuckyBoardModel::Rebuild(board, Items(16), points, 5);
    EXPECT_FALSE(UIPopUpLuckyBoardModel::NeedsRebuild(board, 5));  // same day, also of the next month
    EXPECT_TRUE(UIPopUpLuckyBoardModel::NeedsRebuild(board, 6));
    // The day stays 5, so only the claimed cells can trigger the rebuild here.
    for (auto& cell : board.ListItemLuckyBoard) cell.Claimed = true;
    EXPECT_TRUE(UIPopUpLuckyBoardModel::NeedsRebuild(board, 5));
    UIPopUpLuckyBoardModel::Rebuild(board, Items(16), points, 5);
    // All sixteen were claimed just before, so a rebuild must also make the cells available again,
    // not just place new items.
    EXPECT_EQ(board.GetAvailableItem().size(), 16u);
    // Positions follow the ring order whatever item the shuffle put there: cell 4 sits at the
    // top-right corner, (40, 0) with a spacing of 10.
    EXPECT_FLOAT_EQ(board.ListItemLuckyBoard[4].Position.x, points[4].x);
    EXPECT_FLOAT_EQ(board.ListItemLuckyBoard[4].Position.y, points[4].y);
}

TEST(LuckyBoardRebuild, ShuffleIsAPermutationThatMovesEveryItemSomewhere) {
    std::map<int, std::map<std::size_t, int>> seenAt;  // id -> index -> count
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        auto items = Items(16);
        // Each round starts from a fresh ordered list with its own seed, so the spread measured
        // below comes from single shuffles and not from shuffling a shuffled list again.
        UIPopUpLuckyBoardModel::Shuffle(items, seed);
        std::vector<int> ids;
        for (std::size_t i = 0; i < items.size(); ++i) {
            ids.push_back(items[i].ID);
            ++seenAt[items[i].ID][i];
        }
        // Once sorted, the IDs must read 1 to 16; a lost or doubled item would leave a gap or a
        // repeat.
        std::sort(ids.begin(), ids.end());
        for (int i = 0; i < 16; ++i) ASSERT_EQ(ids[std::size_t(i)], i + 1);
    }
    // Over 400 shuffles each item reaches both ends of the board: no item is stuck.
    for (auto& [id, where] : seenAt) {
        // An even shuffle puts an item on each of the 16 indices about 25 times in 400 rounds, so
        // 13 different indices is a loose lower bound.
        EXPECT_GT(where.size(), 12u) << id;
        EXPECT_TRUE(where.count(0) && where.count(15)) << id;
    }
}

TEST(LuckyBoardDraw, OnlyUnclaimedPrizesAreDrawnByWeight) {
    LuckyBoardConfig config;
    config.ListItemConfigs = Items(4);
    config.ListItemConfigs[0].Rate = 30;
    config.ListItemConfigs[1].Rate = 10;
    config.ListItemConfigs[2].Rate = 60;
    config.ListItemConfigs[3].Rate = 50;
    // With item 4 claimed, its weight of 50 must leave the total too: 30 + 10 + 60 = 100 gives
    // shares of 0.3, 0.1 and 0.6. If the 50 still counted, item 1 would come up at only 0.2.
    auto claimed = [](std::int32_t id) { return id == 4; };
    engine::Random::Seed(11);
    std::map<int, int> counts;
    for (int i = 0; i < 6000; ++i) {
        auto item = config.GetRandomItem(claimed);
        ASSERT_TRUE(item);
        ++counts[item->ID];
    }
    EXPECT_EQ(counts.count(4), 0u);
    // Over 6000 draws the standard deviation of a share is below 0.007, so a margin of 0.03 leaves
    // room for chance but not for a wrong weight.
    EXPECT_NEAR(counts[1] / 6000.0, 0.3, 0.03);
    EXPECT_NEAR(counts[2] / 6000.0, 0.1, 0.03);
    EXPECT_NEAR(counts[3] / 6000.0, 0.6, 0.03);
    // When every prize is claimed the draw comes back empty, so a caller has to check the result
    // before reading it.
    EXPECT_FALSE(config.GetRandomItem([](std::int32_t) { return true; }));
}

TEST(LuckyBoardDraw, DrawnPrizeIsFoundOnItsRingPoint) {
    const auto points = UIPopUpLuckyBoardModel::BuildRingPoints({-330, 330}, 165, 165, 5, 5);
    EXPECT_EQ(UIPopUpLuckyBoardModel::RingIndexOf(points, points[9]), 9);
    EXPECT_EQ(UIPopUpLuckyBoardModel::RingIndexOf(points, {points[9].x + 1e-6f, points[9].y}), 9);
    // The lookup doesn't snap to the nearest point: 0.01 off is already a miss and gives -1,
    // although neighbours are 165 apart.
    EXPECT_EQ(UIPopUpLuckyBoardModel::RingIndexOf(points, {points[9].x + 0.01f, points[9].y}), -1);
}

TEST(LuckyBoardRoll, LastStepLandsOnTheTargetAndClaimedCellsAreSkippedButCounted) {
    // 130 steps would end on cell 130 % 16 = 2, so the roll is lengthened to 135 = 8 * 16 + 7,
    // which ends on cell 7.
    EXPECT_EQ(UIPopUpLuckyBoardModel::StepCount(130, 16, 7), 135);
    std::vector<bool> claimed(16, false);
    claimed[3] = claimed[8] = true;
    const auto steps = UIPopUpLuckyBoardModel::PlanRoll(130, 16, 7, claimed);
    ASSERT_EQ(steps.size(), 136u);  // steps 0 … 135
    EXPECT_EQ(steps.back().Point, 7);
    EXPECT_FALSE(steps.back().Skipped);
    // Claimed cells keep their place in the sequence with an interval of 0. Dropping them instead
    // would break the k % 16 relation that brings the last step onto the target.
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k].Point, int(k % 16));
        EXPECT_EQ(steps[k].Skipped, steps[k].Point == 3 || steps[k].Point == 8);
        if (steps[k].Skipped) {
            EXPECT_EQ(steps[k].Interval, 0.0f);
        }
    }
    // Sixteen consecutive lengths cover each remainder of 16, so the landing can't depend on a
    // lucky start value. The empty vector stands for no claimed cells and must be accepted for a
    // ring of sixteen.
    for (int a = 128; a <= 143; ++a)
        for (int t : {0, 5, 15}) EXPECT_EQ(UIPopUpLuckyBoardModel::PlanRoll(a, 16, t, {}).back().Point, t);
}

TEST(LuckyBoardRoll, TheHighlightIsFastInTheMiddleAndSlowsToAStop) {
    const int total = 135, n = 16;  // middle 67.5
    struct Case {
        // Worked through for k = 120: r = 15 and c = 52.5, so the interval is 0.025 * 52.5 / 16 *
        // 2.5, about 0.205 s. Step 0 is just as far from the middle as step 135 but gets no extra
        // factor, since the extra slowing depends on the steps left.
        int k;
        float interval;
    };
    // r = T − k, c = |r − 67.5|: c ≤ 16 → base; r < 6 → ×5; r < 22.5 → ×2.5.
    for (Case c : std::vector<Case>{{67, 0.025f},
                                    {0, 0.025f * 67.5f / 16},
                                    {135, 0.025f * 67.5f / 16 * 5},
                                    {131, 0.025f * 63.5f / 16 * 5},
                                    {120, 0.025f * 52.5f / 16 * 2.5f},
                                    {100, 0.025f * 32.5f / 16}})
        EXPECT_NEAR(UIPopUpLuckyBoardModel::StepInterval(total, c.k, n), c.interval, 1e-5) << c.k;
}

TEST(LuckyBoardLook, IconsByGiftAndBackgroundsByQuantity) {
    EXPECT_EQ(UIPopUpLuckyBoardModel::IconIndex(GiftTypeDataModel::BoosterUndo), 0);
    EXPECT_EQ(UIPopUpLuckyBoardModel::IconIndex(GiftTypeDataModel::BoosterPop), 1);
    EXPECT_EQ(UIPopUpLuckyBoardModel::IconIndex(GiftTypeDataModel::BoosterShuffle), 2);
    EXPECT_EQ(UIPopUpLuckyBoardModel::IconIndex(GiftTypeDataModel::BoosterExtraSlot), 3);
    EXPECT_EQ(UIPopUpLuckyBoardModel::IconIndex(GiftTypeDataModel::BoosterAutoSelect), 4);
    // Quantities 1 to 5 map to index quantity - 1; 6 has no background of its own and falls back
    // to 0.
    for (auto [q, bg] : std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 0}})
        EXPECT_EQ(UIPopUpLuckyBoardModel::BackgroundIndex(q), bg) << q;
}

}  // namespace
}  // namespace Brivane::Tessly

// Fitting the board between the markers and the slot rows.
#include <gtest/gtest.h>

#include <cmath>

#include "board/BoardLayout.h"

using namespace Brivane::Tessly;

TEST(BoardLayout, TheBoardShrinksToFitAndNeverGrowsAboveOne) {
    const BoardMarkers markers{500, -500, -500, 500};  // H = 1000
    const BoardExtent tall{300, -500, 600};            // 100 over the top
    EXPECT_FLOAT_EQ(*BoardLayout::ResizeMap(tall, markers, false), 1000.0f / 1100.0f);
    const BoardExtent both{300, -550, 550};
    EXPECT_FLOAT_EQ(*BoardLayout::ResizeMap(both, markers, true), 1000.0f / 1100.0f);

    const BoardExtent inside{300, -200, 200};
    EXPECT_FALSE(BoardLayout::ResizeMap(inside, markers, false));           // a phone keeps its scale
    EXPECT_FLOAT_EQ(*BoardLayout::ResizeMap(inside, markers, true), 1.0f);  // a tablet is set to 1

    EXPECT_TRUE(BoardLayout::IsTablet(1536, 2048));
    EXPECT_FALSE(BoardLayout::IsTablet(1080, 1920));
    EXPECT_EQ(BoardExtent::Measure({{100, 50}, {-300, 80}}).MinY, 0);  // measured from 0
}

TEST(BoardLayout, CentringMovesTheBoardTowardTheRoomItHas) {
    const BoardMarkers markers{500, -500, -500, 500};
    // Tiles fit with room on both sides, more below: on a tall screen the board moves down by
    // |k - M k| with k = 100 and M = 1.25; on an exact 16:9 screen M = 1 and it stays.
    EXPECT_FLOAT_EQ(BoardLayout::UpdateMapPosition({0, -100, 300}, 0, markers, 1080, 2400), -25);
    EXPECT_FLOAT_EQ(BoardLayout::UpdateMapPosition({0, -100, 300}, 0, markers, 1080, 1920), 0);
    // Reaching below the bottom marker with room above: the board moves up.
    EXPECT_GT(BoardLayout::UpdateMapPosition({0, -600, 100}, 0, markers, 1080, 1920), 0);
    // Huge numbers end rather than loop.
    EXPECT_TRUE(std::isfinite(BoardLayout::UpdateMapPosition({0, -1e9f, 0}, 0, markers, 1080, 1920)));

    EXPECT_FALSE(BoardLayout::ResizeBottomFactor(1080, 1920));
    EXPECT_FLOAT_EQ(*BoardLayout::ResizeBottomFactor(1080, 2400), 2400.0f * 9 / (1080 * 16) + 0.5f);
}

TEST(BoardLayout, HolderSlotsAre128ApartAndTheExtraSlotMakesTheRowSymmetric) {
    auto slots = BoardLayout::InitItemHolderPosition({10, -700});
    ASSERT_EQ(slots.size(), 7u);
    for (size_t i = 1; i < slots.size(); ++i) EXPECT_FLOAT_EQ(slots[i].x - slots[i - 1].x, 128);
    EXPECT_FLOAT_EQ(slots[3].x, 10 - 64);
    EXPECT_FLOAT_EQ(slots[0].y, -700);
    EXPECT_FLOAT_EQ(BoardLayout::ExtraSlotPosition(slots.back()).x, 10 + 448);

    auto pop = BoardLayout::InitItemPopPosition({0, -500});
    EXPECT_FLOAT_EQ(pop[0].x, -128);
    EXPECT_FLOAT_EQ(pop[1].x, 0);
    EXPECT_FLOAT_EQ(pop[2].x, 128);
}

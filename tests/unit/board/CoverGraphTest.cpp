// The cover count: a tile is free once every tile lying on it has left, counts follow
// tiles leaving and coming back, and pop-stack links come and go.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "board/CoverGraph.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::Testing;

TEST(CoverGraph, ATileIsFreedByTheLastOfItsCoversAndCoveredAgainByTheFirstBack) {
    // Cell 0 lies under cells 1 and 2 (layer 1, half a tile either side); cell 3 stands apart.
    CoverGraph cover(BuildLayers({{{0, 0}, {400, 0}}, {{-50, 0}, {50, 0}}}));
    ASSERT_EQ(cover.Count(), 4);
    EXPECT_EQ(cover.Covers(0), 2);
    EXPECT_EQ(cover.Above(0), (std::vector<int>{2, 3}));
    EXPECT_TRUE(cover.IsFree(1));
    EXPECT_TRUE(cover.IsFree(2));

    std::vector<int> freed;
    auto onFreed = [&](int id) { freed.push_back(id); };
    cover.Leave(2, onFreed);
    EXPECT_TRUE(freed.empty());
    EXPECT_TRUE(cover.IsCovered(0));
    cover.Leave(2, onFreed);  // already gone: counted once
    EXPECT_EQ(cover.Covers(0), 1);
    cover.Leave(3, onFreed);
    EXPECT_EQ(freed, std::vector<int>{0});
    EXPECT_TRUE(cover.IsFree(0));
    EXPECT_FALSE(cover.IsFree(3)) << "a tile gone is not free";

    std::vector<int> covered;
    cover.Return(3, [&](int id) { covered.push_back(id); });
    cover.Return(3, [&](int id) { covered.push_back(id); });
    EXPECT_EQ(covered, std::vector<int>{0});
    EXPECT_EQ(cover.Covers(0), 1);
}

TEST(CoverGraph, APopStackLinkCountsWhileTheTopIsThereAndUnlinkForgetsBothWays) {
    CoverGraph cover(BuildLayers({{{0, 0}, {300, 0}, {600, 0}}}));
    cover.Leave(1);
    cover.Link(1, 0);  // laid on 0 while not there: no cover yet
    EXPECT_TRUE(cover.IsFree(0));
    cover.Return(1);
    EXPECT_TRUE(cover.IsCovered(0));
    cover.Link(2, 1);  // there already: covers at once
    EXPECT_TRUE(cover.IsCovered(1));

    cover.Unlink(1);  // taken from the middle of the stack by hand
    EXPECT_TRUE(cover.IsFree(0));
    EXPECT_TRUE(cover.Below(1).empty());
    EXPECT_TRUE(cover.Above(1).empty());
    EXPECT_TRUE(cover.Below(2).empty()) << "the tile above forgets it too";
    cover.Leave(2);
    EXPECT_TRUE(cover.IsFree(1));
}

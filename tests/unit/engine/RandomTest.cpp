// The shared generator: ranges exclude their maximum, and a seed replays a run.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, IntegerRangeIncludesMinimumExcludesMaximum) {
    engine::Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(engine::Random::Range(3, 6));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(engine::Random::Range(4, 4), 4);
    EXPECT_EQ(engine::Random::Range(5, 2), 5);
}

TEST(Random, SeedReplays) {
    engine::Random::Seed(42);
    int a = engine::Random::Range(0, 1000000);
    engine::Random::Seed(42);
    EXPECT_EQ(engine::Random::Range(0, 1000000), a);
}

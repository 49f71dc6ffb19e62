// What a win grants, worked out from the record and the settings: the next level or the daily
// mark, the rest every few wins, the gold of golden levels, both chest meters and what a
// filled chest holds.
#include <gtest/gtest.h>

#include "level/LevelOutcome.h"

namespace Brivane::Tessly {
namespace {

// A plain main-track win that fills no chest: the meter goes from 3 to 4 of 10 and the rest is two
// wins away. Fields not set here keep the defaults of WinInputs, and the expected numbers below
// rely on those too, so changing a default can break these tests.
WinInputs Base() {
    WinInputs in;
    in.Level = 7;
    in.CoinReward = 20;
    in.FirstChestTaken = true;
    in.ChestCount = 3;  // of GiftPeriod 10
    in.WinsInARow = 0;
    in.RestEvery = 3;
    return in;
}

// Passed as the draw where no booster should be picked. The failure it adds is not fatal, so it
// returns 0 to let the calculation finish.
int NoDraw(int) {
    ADD_FAILURE() << "the chest's booster is drawn only when the chest is won";
    return 0;
}

TEST(WinOutcome, LevelRestGoldAndTheRewardMeterAcrossWins) {
    struct Case {
        const char* name;
        // A plain function pointer only accepts lambdas without captures, so a case can change
        // nothing but the fresh inputs it is handed.
        void (*change)(WinInputs&);
        std::optional<int> next;
        bool daily, rest;
        // These are the values after the win: wins is the streak, which goes back to 0 on a rest,
        // and coinLevel is the level reached, which stays at 7 for a daily win.
        int wins, gold, chestAfter, coinLevel;
        bool chest;
    };
    // The reward meter adds one win and takes off the period when it is reached: 9 + 1 = 10 leaves
    // 0, and 12 + 1 = 13 leaves 3. Until the first chest is taken, FirstGiftPeriod is used
    // instead, so a count of 0 already fills it.
    const Case cases[] = {
        {"a main-track win", [](WinInputs&) {}, 8, false, false, 1, 0, 4, 8, false},
        {"a daily win marks its day, keeps the level and rests", [](WinInputs& in) { in.IsDaily = true; },
         std::nullopt, true, true, 0, 0, 4, 7, false},
        {"the third win in a row rests", [](WinInputs& in) { in.WinsInARow = 2; }, 8, false, true, 0, 0, 4, 8,
         false},
        {"no rest configured rests every win", [](WinInputs& in) { in.RestEvery = 0; }, 8, false, true, 0, 0,
         4, 8, false},
        {"a golden level pays its gold",
         [](WinInputs& in) {
             in.IsGoldenLevel = true;
             in.GoldCollected = 5;
         },
         8, false, false, 1, 5, 4, 8, false},
        {"gold counts only on a golden level", [](WinInputs& in) { in.GoldCollected = 5; }, 8, false, false,
         1, 0, 4, 8, false},
        {"the tenth win fills the chest and the meter starts again", [](WinInputs& in) { in.ChestCount = 9; },
         8, false, false, 1, 0, 0, 8, true},
        {"a count past the period keeps the rest", [](WinInputs& in) { in.ChestCount = 12; }, 8, false, false,
         1, 0, 3, 8, true},
        {"the first chest comes after FirstGiftPeriod wins",
         [](WinInputs& in) {
             in.FirstChestTaken = false;
             in.ChestCount = 0;
         },
         8, false, false, 1, 0, 0, 8, true},
        {"a period of 0 counts as 1",
         [](WinInputs& in) {
             in.Chest.GiftPeriod = 0;
             in.ChestCount = 0;
         },
         8, false, false, 1, 0, 0, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinInputs in = Base();
        c.change(in);
        const WinOutcome out = ComputeWinOutcome(in, [](int) { return 0; });
        EXPECT_EQ(out.Lives, 1);
        EXPECT_EQ(out.Points, 1);
        EXPECT_EQ(out.Coins, 20);
        // This is the extra on top of the 20 coins already granted, so the two together make three
        // times the reward.
        EXPECT_EQ(out.ClaimX3Coins, 40);
        EXPECT_EQ(out.NextLevel, c.next);
        EXPECT_EQ(out.DailyUnlock, c.daily);
        EXPECT_EQ(out.Rest, c.rest);
        EXPECT_EQ(out.WinsInARow, c.wins);
        EXPECT_EQ(out.Gold, c.gold);
        // From keeps the count as it was before the win, even when it was already past the period.
        EXPECT_EQ(out.ChestMeter.From, in.ChestCount);
        EXPECT_EQ(out.ChestMeter.After, c.chestAfter);
        EXPECT_EQ(out.ChestMeter.Earned, c.chest);
        EXPECT_EQ(out.Chest.has_value(), c.chest);
        EXPECT_EQ(out.ChestCoinLevel, c.coinLevel);
        EXPECT_FALSE(out.CollectionMeter) << "no collection step is left";
    }
}

TEST(WinOutcome, ChestHoldsItsCoinsTheDrawnBoosterAndTheFirstChestsLives) {
    WinInputs in = Base();
    // The base win only brings the meter to 4, so NoDraw must not be called here.
    EXPECT_FALSE(ComputeWinOutcome(in, NoDraw).Chest);

    // Three different counts, so the amount in the chest shows which booster's setting was read.
    in.Chest.UndoCount = 1;
    in.Chest.ShuffleCount = 2;
    in.Chest.PopCount = 3;
    struct Case {
        bool first;
        int draw;  // of Undo 30 + Shuffle 30 + Pop 30
        int coins;
        BoosterType booster;
        int count, lifeSeconds;
    };
    // The weights split the draw into 0-29 Undo, 30-59 Shuffle and 60-89 Pop; 500 lies past the
    // total and falls to the last, Pop. Only the first chest holds 200 coins and 1800 seconds of
    // lives.
    for (const Case& c :
         {Case{true, 0, 200, BoosterType::Undo, 1, 1800}, Case{false, 30, 20, BoosterType::Shuffle, 2, 0},
          Case{false, 89, 20, BoosterType::Pop, 3, 0}, Case{false, 500, 20, BoosterType::Pop, 3, 0}}) {
        SCOPED_TRACE(c.draw);
        in.FirstChestTaken = !c.first;
        // Each count is exactly one win short of its own period, so both kinds of chest fill on
        // this win.
        in.ChestCount = c.first ? 0 : 9;
        int asked = 0;
        const WinOutcome out = ComputeWinOutcome(in, [&](int n) {
            ++asked;
            // The draw is asked for a number below the sum of the weights, 30 + 30 + 30 = 90, and
            // just once per chest.
            EXPECT_EQ(n, 90);
            return c.draw;
        });
        ASSERT_TRUE(out.Chest);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(out.Chest->First, c.first);
        EXPECT_EQ(out.Chest->Coins, c.coins);
        EXPECT_EQ(out.Chest->Booster, c.booster);
        EXPECT_EQ(out.Chest->BoosterCount, c.count);
        EXPECT_EQ(out.Chest->LimitlessLifeSeconds, c.lifeSeconds);
    }
    // A first chest whose lives are switched off grants none.
    in.FirstChestTaken = false;
    in.ChestCount = 0;
    // A negative duration must come out as 0 seconds and not be passed on as it is.
    in.Chest.FirstChestLimitlessLifeDuration = -5;
    EXPECT_EQ(ComputeWinOutcome(in, [](int) { return 0; }).Chest->LimitlessLifeSeconds, 0);
}

TEST(WinOutcome, CollectionChestUnlocksItsStepAndPointsAtTheNext) {
    WinInputs in = Base();
    ChestContentBlockStep step;
    step.LevelCount = 2;
    step.ThemeId = 3;
    step.ListTile = {6, 7, 8};
    in.Collection = step;
    in.CollectionIndex = 4;

    // One win of the two needed: the collection meter moves but nothing is unlocked. NoDraw fits
    // throughout this test because the reward chest stays unfilled and a collection chest draws no
    // booster.
    in.CollectionCount = 0;
    WinOutcome out = ComputeWinOutcome(in, NoDraw);
    ASSERT_TRUE(out.CollectionMeter);
    EXPECT_EQ(out.CollectionMeter->After, 1);
    EXPECT_FALSE(out.Collection);

    // The second win completes the step, so the meter returns to 0 and the index moves from 4 to
    // 5.
    in.CollectionCount = 1;
    for (bool wear : {false, true}) {
        in.WearNewTheme = wear;
        out = ComputeWinOutcome(in, NoDraw);
        ASSERT_TRUE(out.Collection);
        EXPECT_EQ(out.CollectionMeter->After, 0);
        EXPECT_EQ(out.Collection->ThemeId, 3);
        EXPECT_EQ(out.Collection->Tiles, (std::vector<int>{6, 7, 8}));
        EXPECT_EQ(out.Collection->NextStepIndex, 5);
        EXPECT_EQ(out.Collection->WearTheme, wear);
    }
    // A step without a theme unlocks its tiles alone, and nothing is put on.
    in.Collection->ThemeId = 0;
    out = ComputeWinOutcome(in, NoDraw);
    EXPECT_EQ(out.Collection->ThemeId, 0);
    EXPECT_FALSE(out.Collection->WearTheme);
}

}  // namespace
}  // namespace Brivane::Tessly

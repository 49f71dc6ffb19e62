// What a win grants reaches the saved record with the win itself: a chest the win fills is
// kept even when the game closes before its claim screen has opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "DriverRun.h"
#include "DriverSession.h"

namespace {

// Adds up the three kinds, so the test can check how many boosters a chest gave without knowing
// which kind it was.
int Boosters(const nlohmann::json& profile) {
    return profile["UndoCount"].get<int>() + profile["ShuffleCount"].get<int>() +
           profile["PopCount"].get<int>();
}

}  // namespace

// The profile is read after the first win is fully claimed, the second win is cut off before its
// chest opens, and a new session on the same folder shows what had been saved.
TEST(WinRewards, AChestFilledByTheLastWinIsKeptWhenTheGameClosesBeforeItOpens) {
    scenario::TempDir dir("winrewards");
    // Tiny boards, and a reward chest after every win.
    const std::vector<std::string> args = {"--seed",   "5",
                                           "--assets", std::string(TESSLY_TEST_DATA) + "/boardscreen",
                                           "--assets", std::string(TESSLY_TEST_DATA) + "/everychest"};
    // Lives outside the block because it is compared after the first session is gone.
    nlohmann::json before;
    {
        scenario::DriverSession game(dir.path, args);
        game.Do("wait 8");  // a first start goes straight into level 1
        PlayToTheEnd(game);
        // Claim the first chest (and any collection chest) and go on to level 2.
        bool next = false;
        // Up to 200 steps of 0.1 s, about 20 s of waiting. Claim is pressed whenever a claim
        // screen shows, and the loop ends once the board lists Next.
        for (int step = 0; step < 200 && !next; ++step) {
            const nlohmann::json s = game.Do("state");
            const nlohmann::json& r = s["result"];
            if (r.is_object() && r.contains("chest_claim") && r["chest_claim"].value("claim_shown", false)) {
                game.Do("button OnButtonClaim");
            } else if (r.is_object()) {
                for (const auto& b : r["buttons"]) next |= b == "OnButtonNext";
            }
            game.Do("wait 0.1");
        }
        ASSERT_TRUE(next) << "the first win's board offers Next";
        game.Do("button OnButtonNext");
        game.Do("wait 4");
        ASSERT_EQ(game.Do("state")["level"], 2);
        before = game.Do("profile");
        // The first chest must be behind us, so that the one measured below is an ordinary later
        // chest.
        ASSERT_TRUE(before["IsTakeFirstChest"].get<bool>());

        PlayToTheEnd(game);
        // Long enough for the result board to show and short enough that the chest is still
        // closed. The two checks below guard both sides, so a change in the timing fails here and
        // not in the sums.
        game.Do("wait 1.2");
        const nlohmann::json s = game.Do("state");
        ASSERT_TRUE(s["result"].is_object()) << "the result board shows";
        ASSERT_FALSE(s["result"].contains("chest_claim")) << "its chest has not opened yet";
    }  // the game closes here

    scenario::DriverSession game(dir.path, args);
    game.Do("wait 8");
    const nlohmann::json after = game.Do("profile");
    EXPECT_EQ(after["Level"], 3);
    // No claim was pressed for this win, so the 60 coins can only come from what was saved with
    // it.
    EXPECT_EQ(after["Coin"].get<int>(), before["Coin"].get<int>() + 20 + 40)
        << "the level's coins and the chest's, which the game closed before showing";
    EXPECT_EQ(Boosters(after), Boosters(before) + 3) << "and the chest's booster";
    EXPECT_EQ(after["ChestCoinCount"], 0);
}

TEST(WinRewards, TheLevelsCoinCounterCountsUpAsTheWonCoinsLand) {
    scenario::TempDir dir("wincoins");
    // A tiny first level whose win fills the reward chest (20 coins, then the chest's 200).
    const std::vector<std::string> args = {"--seed", "11", "--assets",
                                           std::string(TESSLY_TEST_DATA) + "/boardscreen"};
    scenario::DriverSession game(dir.path, args);
    game.Do("wait 8");
    const int before = game.Do("profile")["Coin"].get<int>();
    PlayToTheEnd(game);
    std::vector<int> shown;
    bool flew = false, resultShown = false, claimed = false;
    int shownWithTheResult = -1, total = -1;
    // Samples the counter for 80 steps of 0.1 s and keeps going after the claim, so the chest's
    // coins have time to land as well.
    for (int step = 0; step < 80; ++step) {
        game.Do("wait 0.1");
        const nlohmann::json s = game.Do("state");
        ASSERT_TRUE(s.contains("level_coins")) << s;
        shown.push_back(s["level_coins"]["shown"].get<int>());
        flew = flew || s["level_coins"]["flying"].get<bool>();
        const nlohmann::json& r = s["result"];
        // Taken once, at the first step with a result: the counter as shown in that very state,
        // and the coins already in the profile.
        if (r.is_object() && !resultShown) {
            resultShown = true;
            shownWithTheResult = shown.back();
            total = game.Do("profile")["Coin"].get<int>();
        }
        if (r.is_object() && r.contains("chest_claim") && r["chest_claim"].value("claim_shown", false) &&
            !claimed) {
            claimed = true;
            game.Do("button OnButtonClaim");
        }
    }
    ASSERT_TRUE(resultShown);
    ASSERT_TRUE(claimed) << "the win fills the reward chest";
    EXPECT_EQ(total, before + 20 + 200) << "the win is granted before the result shows";
    EXPECT_EQ(shownWithTheResult, before) << "the counter waits for the coins to fly in";
    EXPECT_TRUE(flew);
    EXPECT_EQ(shown.back(), total);
    // Finding exactly 20 more among the samples shows that the counter rested there before the
    // chest's 200 were added.
    EXPECT_NE(std::find(shown.begin(), shown.end(), before + 20), shown.end())
        << "the level's coins land before the chest's";
    int between = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i], shown[i - 1]) << "the counter only counts up";
        // Counts samples strictly inside the level's 20 coins. Starting from 100, a sample of 107
        // counts, while 100 and 120 don't, so a single jump would leave this at 0.
        if (shown[i] > before && shown[i] < before + 20) ++between;
    }
    EXPECT_GE(between, 1) << "coin by coin, not in one jump";
}

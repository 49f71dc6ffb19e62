// Rewards fly to their counters, which count up as they land: what is won on the home
// screen lands there, what a level wins lands on the level's counter and is not flown in
// again at home.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "DriverRun.h"
#include "DriverSession.h"

namespace {
// The effects the home screen started, in order, buttons aside, from states sampled often
// enough (the state lists only the latest few).
std::vector<std::string> HomeEffectsHeard(const std::vector<nlohmann::json>& answers) {
    // The state carries a running total of effects started and a short list of the latest ones, so
    // new entries are found by how far the total moved since the previous home state. States from
    // other scenes are skipped and leave seen as it was. With seen still 0, the first home state
    // contributes as much of its list as its total covers.
    std::vector<std::string> heard;
    std::size_t seen = 0;
    for (const auto& a : answers)
        if (a.contains("audio") && a["scene"] == "MenuHome") {
            const auto started = a["audio"]["effects"].get<std::size_t>();
            const auto list = a["audio"]["recent"].get<std::vector<std::string>>();
            // The fresh effects are the last ones in the list. With seen 5, started 7 and a list
            // of four, fresh is 2 and the loop below reads entries 2 and 3. The inner min keeps
            // the unsigned subtraction from wrapping if the total ever drops, giving 0 fresh
            // instead; the outer one stops at what the list still holds.
            const std::size_t fresh = std::min(started - std::min(seen, started), list.size());
            for (std::size_t k = list.size() - fresh; k < list.size(); ++k)
                if (list[k] != "event:/Master/button_sound") heard.push_back(list[k]);
            seen = started;
        }
    return heard;
}
// A first start opens level 1 rather than home, so the way there leads through the settings popup:
// Home, then Quit, then time for the home screen to come up.
const char* const kToHome =
    "wait 8\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait 8\n";
}  // namespace

// Samples the home counter for three seconds after the advertisement closes and checks the shape
// of the curve: it starts at the old balance, never falls, passes through values in between and
// ends at the new balance.
TEST(RewardFlight, CoinsForAnAdvertisementFlyInAndTheCounterCountsUp) {
    scenario::TempDir dir("reward-coins");
    std::string script =
        "wait 8\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait "
        "8\n"
        "button OnButtonCoin\nwait 0.6\nbutton OnButtonAds\nwait 30\nad-close\n";
    // The first sample comes only 0.1 s after the advertisement closes, early enough to catch the
    // counter before the coins land. A longer first wait could miss the old total that the test
    // expects at the front.
    for (int i = 0; i < 30; ++i) script += "wait 0.1\nstate\n";
    script += "profile\nquit\n";
    auto r = scenario::RunScript(script, "--seed 7", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    std::vector<int> shown;
    bool flew = false;
    for (const auto& a : r.answers)
        if (a.contains("home") && a["home"].is_object()) {
            shown.push_back(a["home"]["coin_shown"].get<int>());
            flew = flew || a["home"]["flying"].get<bool>();
        }
    // Thirty values mean that each sampled state had a home object, so front and back below are
    // really the first and last samples.
    ASSERT_EQ(shown.size(), 30u) << r.raw;
    // The script ends with profile and quit, and quit is answered too, so the profile is the last
    // answer but one.
    ASSERT_EQ(r.answers[r.answers.size() - 2]["Coin"], 200) << "100 coins for the advertisement";
    EXPECT_TRUE(flew);
    EXPECT_EQ(shown.front(), 100) << "the total waits for the coins to land";
    EXPECT_EQ(shown.back(), 200);
    // Counts the samples strictly between the old and the new total. A run of 100, 140, 180, 200
    // gives two, while a jump from 100 straight to 200 gives none and fails.
    int between = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i], shown[i - 1]) << "the counter only counts up";
        if (shown[i] > 100 && shown[i] < 200) ++between;
    }
    EXPECT_GE(between, 2) << "the counter counts up as the coins land, not in one jump";
}

// Rolls twice from the same seed and a fresh data folder, once skipped and once left to run, and
// compares the prizes. Both runs share the opening moves, which include a skip tap 0.5 s after the
// roll that has to be refused.
TEST(RewardFlight, TheLuckyBoardRollCanBeSkippedAfterItsFirstSecondAndLandsOnTheSamePrize) {
    const std::string toBoard =
        "wait 8\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait "
        "8\n"
        "button OnButtonLuckyBoard\nwait 0.6\nbutton OnClickRoll\nwait 0.5\nbutton OnClickSkipRoll\nwait 1\n";
    struct Run {
        const char* how;
        std::string moves;
        nlohmann::json last;
    };
    // The shared moves end 1.5 s after the roll, so the skip in the first run comes late enough to
    // be accepted. The second run asks for the state at about 4 s, while the board should still
    // turn, and again 20 s later when it should have stopped.
    Run runs[] = {{"skipped", "button OnClickSkipRoll\nwait 2.5\nstate\n", {}},
                  {"left to run", "wait 2.5\nstate\nwait 20\nstate\n", {}}};
    for (Run& run : runs) {
        SCOPED_TRACE(run.how);
        scenario::TempDir dir("reward-lucky");
        auto r = scenario::RunScript(toBoard + run.moves + "quit\n", "--seed 7", dir.path);
        ASSERT_EQ(r.exitCode, 0) << r.raw;
        std::vector<nlohmann::json> skips;  // the answers to the skip taps, in order
        // The button's name appears in the answer whether the tap was refused or accepted, so
        // searching the whole text collects both kinds. The order is kept: index 0 is the early
        // tap, index 1 the later one.
        for (const auto& a : r.answers)
            if (a.dump().find("SkipRoll") != std::string::npos) skips.push_back(a);
        ASSERT_GE(skips.size(), 1u) << r.raw;
        EXPECT_TRUE(skips[0].contains("error")) << "no skipping in the first second: " << skips[0].dump();
        std::vector<nlohmann::json> boards;
        for (const auto& a : r.answers)
            if (a.contains("lucky_board")) boards.push_back(a["lucky_board"]);
        ASSERT_FALSE(boards.empty()) << r.raw;
        // The number of board states tells the runs apart: the one left to run asks twice, the
        // skipped one once. Only the skipped run has a second skip tap to check.
        if (boards.size() == 2) {
            EXPECT_TRUE(boards[0]["spinning"].get<bool>()) << "a long roll is still turning";
        } else {
            ASSERT_EQ(skips.size(), 2u) << r.raw;
            EXPECT_TRUE(skips[1].contains("clicked")) << skips[1].dump();
        }
        run.last = boards.back();
        EXPECT_FALSE(run.last["spinning"].get<bool>());
        EXPECT_TRUE(run.last["claim_shown"].get<bool>()) << run.last.dump();
    }
    EXPECT_EQ(runs[0].last["reward"], runs[1].last["reward"]) << "a skip changes nothing but the wait";
}

// Sets up a finished quest step directly instead of playing for it, then checks the order of the
// sounds at home. The three numbers of golden-set are the gold, the gold earned but not yet flown
// in, and the step.
TEST(RewardFlight, AGoldenQuestStepWonHasItsMomentAndEachArrivalChimes) {
    scenario::TempDir dir("reward-golden");
    // The last golden tile of step 4 (900 s of unlimited lives) was won on the level; then home.
    std::string script =
        "wait 8\nstart-level 16\nwait 3\ngolden-set 40 1 4\nbutton OnButtonSetting\nwait 0.6\n"
        "button OnButtonHome\nwait 0.6\nbutton OnButtonQuit\n";
    // Sampling starts right after Quit with no wait, because the state lists only the latest few
    // effects and a long gap could push the first chime out of the list.
    for (int i = 0; i < 100; ++i) script += "wait 0.1\nstate\n";  // from behind the curtain to the end
    auto r = scenario::RunScript(script + "quit\n", "--seed 5 --now 2027-03-10T09:00:00Z", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const std::vector<std::string> heard = HomeEffectsHeard(r.answers);
    const std::vector<std::string> expected = {"event:/SFX/reward_land", "event:/SFX/open_chest",
                                               "event:/SFX/reward_land"};
    // Only the first three effects are compared, so later sounds on the home screen do not fail
    // the test. The size check has to come first, since begin() + 3 needs that many elements.
    ASSERT_GE(heard.size(), expected.size()) << r.raw;
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 3), expected)
        << "the golden tile lands, the step's gift opens, the gift lands";
}

namespace {

// Plays the first level of the tiny boards to its win, claiming the chest the win fills on
// the way, until the result offers Home and the won coins have landed.
void WinTheFirstLevel(scenario::DriverSession& game) {
    game.Do("wait 8");  // a first start goes straight into level 1
    scenario::PlayToTheEnd(game);
    // Gives the result up to 15 s of game time. Returning only when Home is offered and nothing is
    // flying means the caller can compare the level's counter with the saved balance at once.
    for (int step = 0; step < 150; ++step) {
        game.Do("wait 0.1");
        const nlohmann::json s = game.Do("state");
        const nlohmann::json& r = s["result"];
        if (!r.is_object()) continue;
        if (r.contains("chest_claim") && r["chest_claim"].value("claim_shown", false))
            game.Do("button OnButtonClaim");
        for (const auto& b : r["buttons"])
            if (b == "OnButtonHome" && !s["level_coins"]["flying"].get<bool>()) return;
    }
    // This marks the test as failed but does not stop it, so the caller carries on with its next
    // commands.
    ADD_FAILURE() << "the result board offers Home";
}

// The home's bar counters, sampled every 0.1 s over 8 s from the first frame the home
// screen shows, until its fly-in is long over: "coin_shown", "point_shown" as the bar shows
// them, and "curtain_open" (1 once the loading curtain has drawn back).
std::map<std::string, std::vector<int>> HomeShown(scenario::DriverSession& game) {
    // The lists are filled in the same pass, so one index means the same moment in each of them;
    // the daily level's test relies on this to match points with the curtain. If home never shows,
    // the map stays empty and a lookup gives an empty list, which callers check for before reading
    // it.
    std::map<std::string, std::vector<int>> shown;
    for (int step = 0; step < 80; ++step) {
        game.Do("wait 0.1");
        const nlohmann::json s = game.Do("state");
        if (s["scene"] != "MenuHome" || !s["home"].contains("coin_shown")) continue;
        for (const char* counter : {"coin_shown", "point_shown"})
            shown[counter].push_back(s["home"][counter].get<int>());
        shown["curtain_open"].push_back(s["curtain"] == "open");
    }
    return shown;
}

}  // namespace

TEST(RewardFlight, CoinsALevelShowedLandingAreNotFlownInAgainAtHome) {
    const std::vector<std::string> args = {"--seed", "11", "--assets",
                                           std::string(TESSLY_TEST_DATA) + "/boardscreen"};
    struct Way {
        const char* how;
        bool claimX3;  // the bonus coins land, then the next level opens, and home from there
    };
    for (const Way way :
         {Way{"home from the result", false}, Way{"claim x3, then home from the next level", true}}) {
        SCOPED_TRACE(way.how);
        scenario::TempDir dir(way.claimX3 ? "homecoins-x3" : "homecoins");
        scenario::DriverSession game(dir.path, args);
        WinTheFirstLevel(game);
        // This is the whole balance after the win, not only the win's share, which is why it can
        // be compared directly with the level's counter.
        const int won = game.Do("profile")["Coin"].get<int>();
        ASSERT_EQ(game.Do("state")["level_coins"]["shown"], won) << "the level showed every won coin land";
        if (way.claimX3) {
            game.Do("button OnButtonClaimX3");
            game.Do("wait 31");
            game.Do("ad-close");
            // Records the level's counter from the closing of the advertisement until the next
            // level is open. States without that counter are passed over.
            std::vector<int> level;
            for (int step = 0; step < 60; ++step) {  // the coins land, the next level opens
                game.Do("wait 0.1");
                const nlohmann::json s = game.Do("state");
                if (s.contains("level_coins")) level.push_back(s["level_coins"]["shown"].get<int>());
            }
            const int total = game.Do("profile")["Coin"].get<int>();
            ASSERT_GT(total, won) << "the bonus is granted";
            ASSERT_FALSE(level.empty());
            // A value strictly between the two balances shows that the counter moved in steps; a
            // single jump from the old balance to the new one would leave none.
            EXPECT_TRUE(std::any_of(level.begin(), level.end(), [&](int v) { return v > won && v < total; }))
                << "the bonus coins land on the level's counter";
            EXPECT_EQ(level.back(), total);
            // By now the next level is open and there is no result board with a Home button, so
            // the way home goes through the settings popup.
            game.Do("button OnButtonSetting");
            game.Do("wait 0.6");
            game.Do("button OnButtonHome");
            game.Do("wait 0.6");
            game.Do("button OnButtonQuit");
        } else {
            game.Do("button OnButtonHome");
        }
        const std::vector<int> shown = HomeShown(game)["coin_shown"];
        const int saved = game.Do("profile")["Coin"].get<int>();
        ASSERT_FALSE(shown.empty());
        // Lowest and highest both equal to the saved balance means that no sample differed from
        // it. With 150 saved and 50 flown in again, the counter would start at 100 and the minimum
        // would give it away.
        EXPECT_EQ(*std::min_element(shown.begin(), shown.end()), saved)
            << "home shows the balance and counts nothing up again";
        EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), saved) << "nor more than the player has";
    }
}

TEST(RewardFlight, ADailyLevelsWinLandsOnEachCounterOnceAndHomeThenPlaysThePlayersOwnLevel) {
    scenario::TempDir dir("daily-flight");
    // The 1st of the month plays level 50, here a board of six tiles.
    scenario::DriverSession game(dir.path, {"--seed", "7", "--now", "2027-03-01T09:00:00Z", "--assets",
                                            std::string(TESSLY_TEST_DATA) + "/dailyboard"});
    for (const char* c :
         {"wait 8", "button OnButtonSetting", "wait 0.6", "button OnButtonHome", "wait 0.6",
          "button OnButtonQuit", "wait 8", "button OnButtonDaily", "wait 1", "button OnButtonPlay", "wait 5"})
        game.Do(c);
    const nlohmann::json daily = game.Do("state");
    ASSERT_EQ(daily["daily"]["level"], 50);
    // Taken before the first tile is played, so that the coins and the point can be measured as
    // differences from it.
    const nlohmann::json before = game.Do("profile");
    scenario::PlayToTheEnd(game);

    std::vector<int> level;  // the level's coin counter from the win on
    nlohmann::json atResult;
    for (int step = 0; step < 150; ++step) {
        game.Do("wait 0.1");
        const nlohmann::json s = game.Do("state");
        const nlohmann::json& r = s["result"];
        if (!r.is_object()) continue;
        // Read once, at the first state that has a result. This proves that the win is saved by
        // then, while the level's counter is still waiting for its coins.
        if (atResult.is_null()) atResult = game.Do("profile");
        level.push_back(s["level_coins"]["shown"].get<int>());
        if (r.contains("chest_claim") && r["chest_claim"].value("claim_shown", false))
            game.Do("button OnButtonClaim");
        const bool home =
            std::find(r["buttons"].begin(), r["buttons"].end(), "OnButtonHome") != r["buttons"].end();
        // Leaving the loop only after the flight is over makes the last recorded value the
        // counter's final one.
        if (home && !s["level_coins"]["flying"].get<bool>()) break;
    }
    ASSERT_FALSE(atResult.is_null()) << "the daily level is won";
    const int coins = atResult["Coin"].get<int>(), points = atResult["Point"].get<int>();
    EXPECT_GT(coins, before["Coin"].get<int>()) << "the win's coins are saved when its result shows";
    EXPECT_EQ(points, before["Point"].get<int>() + 1) << "and its point";
    EXPECT_EQ(atResult["DailyData"]["DailyLevelData"][0]["ListDailyCompleted"].size(), 1u) << "and the day";
    ASSERT_FALSE(level.empty());
    EXPECT_EQ(level.front(), before["Coin"].get<int>()) << "the level's counter waits for the coins to land";
    EXPECT_TRUE(std::any_of(level.begin(), level.end(), [&](int v) {
        return v > level.front() && v < coins;
    })) << "and counts up as they land";
    EXPECT_EQ(level.back(), coins);

    game.Do("button OnButtonHome");
    auto home = HomeShown(game);
    ASSERT_FALSE(home["coin_shown"].empty());
    const std::vector<int>& shownCoins = home["coin_shown"];
    EXPECT_EQ(*std::min_element(shownCoins.begin(), shownCoins.end()), coins)
        << "the coins landed on the level; home only shows them";
    EXPECT_EQ(*std::max_element(shownCoins.begin(), shownCoins.end()), coins);
    const std::vector<int>& shownPoints = home["point_shown"];
    EXPECT_EQ(shownPoints.front(), points - 1) << "the point won on the daily level flies in at home";
    EXPECT_EQ(shownPoints.back(), points);
    EXPECT_TRUE(std::is_sorted(shownPoints.begin(), shownPoints.end())) << "only counting up";
    // Each sample that already shows the new total must come from a moment when the curtain was
    // open. A point that landed behind the curtain would show up here as a full count with a 0
    // beside it.
    for (std::size_t i = 0; i < shownPoints.size(); ++i) {
        if (shownPoints[i] == points) {
            EXPECT_EQ(home["curtain_open"][i], 1) << "it lands where it can be seen";
        }
    }

    // Back home, the decorate tab's Play plays the player's own level, not the daily one again.
    game.Do("button OnButtonChangeTab 0");
    game.Do("wait 1");
    game.Do("button OnButtonPlay");
    game.Do("wait 5");
    const nlohmann::json next = game.Do("state");
    ASSERT_EQ(next["scene"], "MainGame");
    EXPECT_NE(next["board"].size(), daily["board"].size()) << "level 1's board, not the daily's six tiles";
}

TEST(RewardFlight, EachLandingChimesThroughTheSoundSwitch) {
    struct Case {
        const char* what;
        const char* moves;  // from the home screen, up to the moment the reward flies
        bool soundOff;
    };
    // Both cases stop right at the reward, so the state asked next is the baseline. The lucky
    // board waits 1.5 s before the skip because a skip is refused during the first second of a
    // roll.
    const Case cases[] = {
        {"the lucky board's prize lands on the play button",
         "button OnButtonLuckyBoard\nwait 0.6\nbutton OnClickRoll\nwait 1.5\nbutton OnClickSkipRoll\nwait "
         "1.5\nbutton OnClickClaim\n",
         false},
        {"coins for an advert, with the sound off",
         "button OnButtonSetting\nwait 0.6\nbutton OnButtonSound\nbutton OnButtonClosePopUp\nwait 0.6\n"
         "button OnButtonCoin\nwait 0.6\nbutton OnButtonAds\nwait 30\nad-close\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scenario::TempDir dir("reward-chime");
        std::string script = std::string(kToHome) + c.moves + "state\n";
        for (int i = 0; i < 40; ++i) script += "wait 0.1\nstate\n";
        auto r = scenario::RunScript(script + "profile\nquit\n", "--seed 7", dir.path);
        ASSERT_EQ(r.exitCode, 0) << r.raw;
        std::vector<nlohmann::json> after;  // the states from the reward on
        for (const auto& a : r.answers)
            if (a.contains("scene")) after.push_back(a);
        // One baseline state and forty samples. The exact count makes sure that front is the
        // baseline and not some earlier state.
        ASSERT_EQ(after.size(), 41u) << r.raw;
        const nlohmann::json& profile = r.answers[r.answers.size() - 2];
        // The chimes heard since the claim: all, less those already heard then.
        auto chimes = [](const std::vector<std::string>& heard) {
            return std::count(heard.begin(), heard.end(), "event:/SFX/reward_land");
        };
        // The baseline's list may already hold chimes from before the claim, and both counts
        // include them. If one was heard earlier and one after, this is 2 - 1 = 1.
        const auto lands = chimes(HomeEffectsHeard(after)) - chimes(HomeEffectsHeard({after.front()}));
        if (c.soundOff) {
            // The landing is checked first, since silence would prove nothing if no coins had
            // arrived. The total of started effects must then stay the same, which rules out other
            // effects as well as the chime.
            EXPECT_EQ(after.back()["home"]["coin_shown"], profile["Coin"]) << "the coins still land";
            EXPECT_EQ(after.front()["audio"]["effects"], after.back()["audio"]["effects"]) << "in silence";
        } else {
            EXPECT_EQ(lands, 1) << "one chime as it lands";
        }
    }
}

TEST(RewardFlight, ALifeForAnAdvertOnHomeFliesInThereAndNotAgainLater) {
    scenario::TempDir dir("reward-life");
    scenario::DriverSession game(dir.path, {"--seed", "7"});
    // Home, then a level played from it and left, which costs a life.
    for (const char* c :
         {"wait 8", "button OnButtonSetting", "wait 0.6", "button OnButtonHome", "wait 0.6",
          "button OnButtonQuit", "wait 8", "button OnButtonPlay", "wait 4", "button OnButtonSetting",
          "wait 0.6", "button OnButtonHome", "wait 0.6", "button OnButtonQuit", "wait 8",
          "button OnButtonLife", "wait 0.6", "button OnButtonAdsLife", "wait 30"})
        game.Do(c);
    // The advertisement is still open here, so the life lost by leaving the level must still be
    // missing. This fixes the starting point for the count from 4 to 5.
    ASSERT_EQ(game.Do("profile")["Life"], 4);
    ASSERT_EQ(game.Do("ad-close").value("closed", ""), "rewarded");
    std::vector<int> shown;
    for (int step = 0; step < 30; ++step) {
        game.Do("wait 0.1");
        shown.push_back(game.Do("state")["home"]["life_shown"].get<int>());
    }
    ASSERT_EQ(game.Do("profile")["Life"], 5);
    EXPECT_EQ(shown.front(), 4) << "the counter waits for the heart to land";
    EXPECT_EQ(shown.back(), 5);

    // Another level from home and back: nothing is waiting to fly in.
    for (const char* c : {"button OnButtonPlay", "wait 4", "button OnButtonSetting", "wait 0.6",
                          "button OnButtonHome", "wait 0.6", "button OnButtonQuit"})
        game.Do(c);
    std::vector<int> back;
    for (int step = 0; step < 80; ++step) {
        game.Do("wait 0.1");
        const nlohmann::json s = game.Do("state");
        if (s["scene"] == "MenuHome") back.push_back(s["home"]["life_shown"].get<int>());
    }
    // Leaving the second level costs a life again, so the expected number is read from the profile
    // instead of being fixed at 5. A repeated fly-in would start the counter below it, and the
    // minimum would show that.
    const int lives = game.Do("profile")["Life"].get<int>();
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(*std::min_element(back.begin(), back.end()), lives)
        << "the advert's life is not flown in again";
    EXPECT_EQ(*std::max_element(back.begin(), back.end()), lives);
}

// Advertisement pacing with the shipped remote settings, seen from the player's side: the
// reference player plays the first levels of a fresh install and says when each advertisement
// came; and the gift offer of a level waits for the player's first tap.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "DriverRun.h"

namespace {

bool Shows(const nlohmann::json& state, const std::string& popup) {
    for (const auto& p : state["popups"])
        if (p == popup) return true;
    return false;
}

// What a fresh install's reference player met over `levels` attempts: each attempt's
// outcome, and every advertisement it sat through.
struct PlayerRun {
    std::vector<nlohmann::json> attempts;
    nlohmann::json summary;
};

PlayerRun Autoplay(const scenario::TempDir& dir, int levels, const std::string& args) {
    const std::string cmd = std::string(TESSLY_BIN) + " --headless --seed 3 --autoplay " +
                            std::to_string(levels) + " " + args + " --data-dir '" +
                            (dir.path / "data").string() + "' >'" + (dir.path / "out.txt").string() +
                            "' 2>/dev/null";
    PlayerRun run;
    if (std::system(cmd.c_str()) != 0) return run;
    std::ifstream out(dir.path / "out.txt");
    for (std::string line; std::getline(out, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.value("autoplay", "") == "saved") run.attempts.push_back(j);
        if (j.value("autoplay", "") == "summary") run.summary = j;
    }
    return run;
}

struct Pacing {
    int fromLevel = 0;         // no interstitial while the player's level is below
    double firstAfter = 0;     // seconds of play before the first
    double between = 0;        // seconds between two
    double afterRewarded = 0;  // seconds after a rewarded advertisement
    int levelsBetween = 2;     // level ends from one to the next
};

// Checks every interstitial of the run against the pacing; gives how many there were.
int CheckPacing(const PlayerRun& run, const Pacing& pacing) {
    double lastInterstitial = -1e9, lastRewarded = -1e9;
    int lastAttempts = -1, interstitials = 0;
    for (const nlohmann::json& ad : run.summary["adverts"]) {
        const double t = ad["time"].get<double>();
        if (ad["format"] == "rewarded") lastRewarded = t;
        if (ad["format"] != "interstitial") continue;
        ++interstitials;
        const int done = ad["attempts"].get<int>();  // attempts finished before it
        SCOPED_TRACE("interstitial at level " + ad["level"].dump() + " after " + std::to_string(done) +
                     " attempts, " + std::to_string(t) + " s in");
        EXPECT_GE(ad["level"].get<int>(), pacing.fromLevel) << "shown before level 10 was over";
        EXPECT_GE(t, pacing.firstAfter) << "shown in the player's first ten minutes";
        EXPECT_GE(t - lastRewarded, pacing.afterRewarded)
            << "shown within a minute of a rewarded advertisement";
        if (done < 1 || done > static_cast<int>(run.attempts.size())) {
            ADD_FAILURE() << "shown before the first level ended";
            continue;
        }
        const nlohmann::json& ended = run.attempts[static_cast<size_t>(done - 1)];
        EXPECT_EQ(ended["outcome"], "won") << "shown right after a loss";
        EXPECT_FALSE(ended["continued"].get<bool>()) << "shown right after a continue";
        if (lastAttempts >= 0) {
            EXPECT_GE(t - lastInterstitial, pacing.between) << "shown too soon after the last one";
            EXPECT_GE(done - lastAttempts, pacing.levelsBetween) << "shown on two levels running";
        }
        lastInterstitial = t;
        lastAttempts = done;
    }
    EXPECT_EQ(interstitials, run.summary.value("interstitials", -1));
    return interstitials;
}

}  // namespace

TEST(AdPacing, TheFirstLevelsOfAFreshInstallKeepTheirDistanceFromFullScreenAdverts) {
    scenario::TempDir dir("ad-pacing");
    const PlayerRun run = Autoplay(dir, 30, "");
    ASSERT_EQ(run.attempts.size(), 30u);
    ASSERT_TRUE(run.summary.contains("adverts"));
    const int shown = CheckPacing(run, {11, 600, 90, 60, 2});
    std::printf("%d interstitials over 30 attempts\n", shown);
}

TEST(AdPacing, NoInterstitialAfterALossAContinueOrOnTwoLevelsRunning) {
    // The shipped settings with their timings and level gate taken away: the level rules alone.
    scenario::TempDir dir("ad-levels");
    std::filesystem::create_directories(dir.path / "assets");
    std::ifstream shipped(std::string(TESSLY_TEST_DATA) + "/../../assets/RemoteConfigData.json");
    nlohmann::json settings = nlohmann::json::parse(shipped);
    ASSERT_TRUE(settings.value("InterstitialNotAfterLoss", false));
    ASSERT_EQ(settings.value("InterstitialLevelsBetween", 0), 2);
    settings["InterstitialGameLevelRequired"] = 1;
    settings["InterstitialFirstTimeShow"] = 0;
    settings["InterstitialTimeShow"] = 0;
    settings["RewardedTimeShow"] = 0;
    std::ofstream(dir.path / "assets" / "RemoteConfigData.json") << settings.dump(2);
    const PlayerRun run = Autoplay(dir, 30, "--assets '" + (dir.path / "assets").string() + "'");
    ASSERT_EQ(run.attempts.size(), 30u);
    ASSERT_TRUE(run.summary.contains("adverts"));
    EXPECT_GE(CheckPacing(run, {1, 0, 0, 0, 2}), 3) << "the level rules left too few to be seen";
}

TEST(AdPacing, ALevelsGiftOfferWaitsForThePlayersFirstTap) {
    scenario::TempDir dir("gift-tap");
    // Three levels in, the first tutorial done; level 4 offers a gift for an advertisement.
    const std::string cmd = std::string(TESSLY_BIN) + " --headless --autoplay 3 --data-dir '" +
                            (dir.path / "data").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    scenario::Child game(dir.path / "data", dir.path / "stderr.txt");
    ASSERT_TRUE(game.Ok());
    game.Ask("wait 8");
    game.Ask("start-level 4");
    game.Ask("wait 3");
    const nlohmann::json before = game.Ask("state");
    ASSERT_EQ(before.value("level", 0), 4);
    EXPECT_FALSE(Shows(before, "UI_PopUp_SurpriseGift")) << "the offer came before the board";
    int cell = -1;
    for (const auto& t : before["board"])
        if (t["tile_state"] == "NORMAL") cell = t["cell"].get<int>();
    ASSERT_GE(cell, 0);
    EXPECT_EQ(game.Ask("tap " + std::to_string(cell)).value("ok", false), true);
    game.Ask("wait 1");
    const nlohmann::json after = game.Ask("state");
    EXPECT_TRUE(Shows(after, "UI_PopUp_SurpriseGift")) << after["popups"].dump();
    game.Ask("quit");
}

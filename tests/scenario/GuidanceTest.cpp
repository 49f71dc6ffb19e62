// What the game tells and offers the player at the moments they could get stuck: out of
// lives, and the tutorials of the first levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DriverRun.h"

namespace {

const char* const kQuitLevel =
    "button OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait 6\n";

// The first level (free) left, then five levels left unfinished: no life is left, and
// Play on the home screen opens the refill dialog.
std::string OutOfLives() {
    std::string script = std::string("wait 8\n") + kQuitLevel;
    for (int i = 0; i < 5; ++i) script += std::string("button OnButtonPlay\nwait 4\n") + kQuitLevel;
    return script + "button OnButtonPlay\nwait 0.8\n";
}

std::string RemoteSettings(const std::filesystem::path& dir, const std::string& json) {
    std::filesystem::create_directories(dir / "assets");
    std::ofstream(dir / "assets" / "RemoteConfigData.json") << json;
    return "--seed 7 --assets '" + (dir / "assets").string() + "'";
}

}  // namespace

TEST(Guidance, OutOfLivesOffersWhatThePlayerCanDoNow) {
    struct Case {
        const char* why;
        const char* settings;
        std::vector<std::string> offers;
    };
    // A new player holds 100 coins.
    const Case cases[] = {
        {"100 coins, a refill of 400: an advertisement or the wait", "{}", {"ad", "wait"}},
        {"advertisements for lives switched off: only the wait", R"({"ShowLifeAds": false})", {"wait"}},
        {"a refill the player can pay for",
         R"({"CoinRefill": 100, "ShowLifeAds": false})",
         {"refill", "wait"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        scenario::TempDir dir("guidance-lives");
        auto r = scenario::RunScript(OutOfLives() + "state\nprofile\nquit\n",
                                     RemoteSettings(dir.path, c.settings), dir.path);
        ASSERT_EQ(r.exitCode, 0) << r.raw;
        const nlohmann::json& state = r.answers[r.answers.size() - 3];
        const nlohmann::json& profile = r.answers[r.answers.size() - 2];
        ASSERT_EQ(profile["Life"], 0) << profile.dump();
        ASSERT_EQ(profile["Coin"], 100) << profile.dump();
        ASSERT_TRUE(state["life_refill"].is_object()) << state.dump();
        EXPECT_EQ(state["life_refill"]["offers"], c.offers) << state["life_refill"].dump();
        const int left = state["life_refill"]["seconds_left"].get<int>();
        EXPECT_GT(left, 1700) << "the next life's countdown";
        EXPECT_LE(left, 1800);
    }
}

TEST(Guidance, AnAdvertisementWatchedOutOfLivesGivesOneLife) {
    scenario::TempDir dir("guidance-ad-life");
    auto r = scenario::RunScript(
        OutOfLives() + "button OnButtonAdsLife\nwait 30\nad-close\nwait 1\nstate\nprofile\nquit\n",
        "--seed 7", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const nlohmann::json& state = r.answers[r.answers.size() - 3];
    const nlohmann::json& profile = r.answers[r.answers.size() - 2];
    EXPECT_EQ(profile["Life"], 1) << profile.dump();
    EXPECT_EQ(profile["Coin"], 100) << "the life cost no coins";
    EXPECT_TRUE(state["life_refill"].is_null()) << state.dump();
}

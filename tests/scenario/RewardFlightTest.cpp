// Rewards won on the home screen fly to their counters, which count up as they land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriverRun.h"

TEST(RewardFlight, CoinsForAnAdvertisementFlyInAndTheCounterCountsUp) {
    scenario::TempDir dir("reward-coins");
    std::string script =
        "wait 8\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait "
        "8\n"
        "button OnButtonCoin\nwait 0.6\nbutton OnButtonAds\nwait 30\nad-close\n";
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
    ASSERT_EQ(shown.size(), 30u) << r.raw;
    ASSERT_EQ(r.answers[r.answers.size() - 2]["Coin"], 200) << "100 coins for the advertisement";
    EXPECT_TRUE(flew);
    EXPECT_EQ(shown.front(), 100) << "the total waits for the coins to land";
    EXPECT_EQ(shown.back(), 200);
    int between = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i], shown[i - 1]) << "the counter only counts up";
        if (shown[i] > 100 && shown[i] < 200) ++between;
    }
    EXPECT_GE(between, 2) << "the counter counts up as the coins land, not in one jump";
}

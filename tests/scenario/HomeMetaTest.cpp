// The home screen's meta features through the driver, from the information bar to the
// popups and collections they lead to, as a player meets them over several days.
#include <gtest/gtest.h>

#include <map>

#include "DriverRun.h"

namespace {

const std::string kStart = "wait 8\n";  // a first start goes straight into level 1

scenario::RunResult RunIn(const std::string& script, const std::string& args, const scenario::TempDir& dir) {
    return scenario::RunScript(script, args, dir.path);
}

std::vector<nlohmann::json> States(const scenario::RunResult& r) {
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers)
        if (a.contains("scene")) out.push_back(a);
    return out;
}

bool Shows(const nlohmann::json& state, const std::string& popup) {
    for (const auto& p : state["popups"])
        if (p == popup) return true;
    return false;
}

std::string Now(const std::string& iso) {
    return "--now " + iso;
}

}  // namespace

class HomeMeta : public ::testing::Test {
  protected:
    // A player who has played once and lands on the home screen from now on.
    void Install(const std::string& args, const std::string& firstRun = kStart + "quit\n") {
        std::filesystem::remove_all(dir.path / "data");
        auto r = RunIn(firstRun, args, dir);
        ASSERT_EQ(r.exitCode, 0) << r.raw;
    }
    scenario::TempDir dir{"homemeta"};
};

TEST_F(HomeMeta, GoldenQuestButtonOpensItsPopupAndTheQuestTimeRunsAcrossDays) {
    // Level 20 is past the quest's first level, so golden mode is on.
    Install(Now("2027-01-10T09:00:00Z"), kStart + "start-level 20\nwait 2\nquit\n");
    const std::string script = kStart + "state\nquit\n";
    auto first = States(RunIn(kStart + "state\nbutton OnButtonGolden\nwait 1\nstate\nquit\n",
                              Now("2027-01-10T09:00:00Z"), dir));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(first[0]["scene"], "MenuHome");
    ASSERT_TRUE(first[0]["golden_quest"].value("shown", false)) << first[0]["golden_quest"];
    EXPECT_EQ(first[0]["golden_quest"]["time_left"], "2 d 23 h");
    EXPECT_TRUE(Shows(first[1], "UI_PopUp_Golden")) << first[1]["popups"];

    // The quest keeps its start across restarts: a day later a day is gone, and once the
    // three days are over the next period begins where the last one ended.
    const std::map<std::string, std::string> later = {{"2027-01-11T09:00:00Z", "1 d 23 h"},
                                                      {"2027-01-12T21:00:00Z", "0 d 11 h"},
                                                      {"2027-01-13T10:00:00Z", "2 d 22 h"},
                                                      {"2027-01-14T09:00:00Z", "1 d 23 h"}};
    for (const auto& [now, left] : later) {
        auto states = States(RunIn(script, Now(now), dir));
        ASSERT_EQ(states.size(), 1u) << now;
        EXPECT_TRUE(states[0]["golden_quest"].value("shown", false)) << now;
        EXPECT_EQ(states[0]["golden_quest"]["time_left"], left) << now;
    }
}

TEST_F(HomeMeta, CoinCounterPlusOpensTheRewardedCoinDialogWhileCoinAdvertsAreOffered) {
    const std::string noCoinAds = std::string("--assets '") + TESSLY_TEST_DATA + "/nocoinads'";
    for (const auto& [args, offered] : {std::pair{std::string(), true}, std::pair{noCoinAds, false}}) {
        Install(args);
        auto r = RunIn(kStart + "button OnButtonCoin\nwait 1\nstate\nquit\n", args, dir);
        ASSERT_GE(r.answers.size(), 3u) << r.raw;
        EXPECT_FALSE(r.answers[1].contains("error")) << r.answers[1];
        auto states = States(r);
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(Shows(states[0], "UI_PopUp_AdsCoin"), offered) << args << " " << states[0]["popups"];
    }
}

TEST_F(HomeMeta, LuckyBoardButtonCarriesTheAdvertMarkOnlyOnceTheFreeRollIsUsed) {
    const std::string today = Now("2027-01-10T09:00:00Z");
    Install(today);
    auto states = States(
        RunIn(kStart + "state\nbutton OnButtonLuckyBoard\nwait 1\nbutton OnClickRoll\nwait 1\nstate\nquit\n",
              today, dir));
    ASSERT_EQ(states.size(), 2u);
    const nlohmann::json freeRoll = {"Textures/UI/stock_badge"};
    const nlohmann::json advertRoll = {"Textures/UI/ad_badge"};
    EXPECT_EQ(states[0]["home"]["lucky_board_badges"], freeRoll) << "today's roll is free";
    ASSERT_TRUE(states[1]["lucky_board"].value("free_roll_used", false));
    EXPECT_EQ(states[1]["home"]["lucky_board_badges"], advertRoll) << "the next roll costs an advert";

    auto tomorrow = States(RunIn(kStart + "state\nquit\n", Now("2027-01-11T09:00:00Z"), dir));
    ASSERT_EQ(tomorrow.size(), 1u);
    EXPECT_EQ(tomorrow[0]["home"]["lucky_board_badges"], freeRoll) << "a new day brings a free roll";
}

TEST_F(HomeMeta, ChosenAndWonThemesShowOnTheLevelScreen) {
    // Tiny boards, and a collection chest after one win that holds theme 3.
    const std::string args = std::string("--seed 11 --now 2027-01-10T09:00:00Z --assets '") +
                             TESSLY_TEST_DATA + "/boardscreen' --assets '" + TESSLY_TEST_DATA + "/themes'";
    std::filesystem::remove_all(dir.path / "data");
    auto deal = States(RunIn(kStart + "state\nquit\n", args, dir));
    ASSERT_EQ(deal.size(), 1u);
    ASSERT_EQ(deal[0]["scene"], "MainGame");
    EXPECT_EQ(deal[0]["theme"]["background"], "Textures/Backgrounds/bg_theme_1") << "the starter theme";
    EXPECT_EQ(deal[0]["theme"]["holder"], "Textures/UI/holder_board");

    // Win level 1 (the same deal again), claim both chests and go on to level 2.
    std::map<int, std::vector<int>> byPicture;
    for (const auto& t : deal[0]["board"]) byPicture[t["tile"].get<int>()].push_back(t["cell"].get<int>());
    std::string win = kStart;
    for (const auto& [picture, cells] : byPicture)
        for (int cell : cells) win += "tap " + std::to_string(cell) + "\nwait 0.2\n";
    win +=
        "wait 8\nbutton OnButtonClaim\nwait 5\nbutton OnButtonClaim\nwait 3\nbutton OnButtonNext\nwait "
        "4\nstate\nquit\n";
    std::filesystem::remove_all(dir.path / "data");
    auto won = States(RunIn(win, args, dir));
    ASSERT_FALSE(won.empty());
    ASSERT_EQ(won.back()["level"], 2) << won.back();
    EXPECT_EQ(won.back()["theme"]["background"], "Textures/Backgrounds/bg_theme_3")
        << "the won theme at once";

    // At home the collections list both owned themes; choosing the starter one again
    // shows it in the next level, also after a restart.
    auto home = States(
        RunIn(kStart + "button OnButtonChangeTab 2\nwait 1\nstate\nbutton OnButtonTheme 0\nstate\nquit\n",
              args, dir));
    ASSERT_EQ(home.size(), 2u);
    const nlohmann::json before = {{{"selected", false}, {"theme", 1}},
                                   {{"selected", true}, {"theme", 3}},
                                   {{"selected", false}, {"theme", 5}}};
    EXPECT_EQ(home[0]["home"]["collection_themes"], before);
    EXPECT_EQ(home[1]["home"]["collection_themes"][0]["selected"], true);
    auto next = States(RunIn(kStart + "button OnButtonPlay\nwait 4\nstate\nquit\n", args, dir));
    ASSERT_EQ(next.size(), 1u);
    ASSERT_EQ(next[0]["scene"], "MainGame");
    EXPECT_EQ(next[0]["theme"]["background"], "Textures/Backgrounds/bg_theme_1");
}

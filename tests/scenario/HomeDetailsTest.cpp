// Small things the home screen's features show: the daily calendar's past days.
#include <gtest/gtest.h>

#include <string>

#include "DriverRun.h"

// Both tests script a run of the game to the home screen, open one feature there and check the
// JSON answers. A first start begins in level 1, so the scripts leave it through settings, home
// and quit before they reach the feature. Answers come in command order and are picked by counting
// from the end, so a command added near the end of a script shifts those indexes.
TEST(HomeDetails, TheDailyCalendarMarksPastDaysThatWereNotWonAsMissed) {
    scenario::TempDir dir("details-daily");
    auto r = scenario::RunScript(
        "wait 8\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait "
        "8\n"
        "button OnButtonDaily\nwait 1\nstate\nquit\n",
        "--seed 7 --now 2027-03-20T10:00:00Z", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    // The quit command has an answer too, so the state is second to last.
    const nlohmann::json& daily = r.answers[r.answers.size() - 2]["daily"];
    ASSERT_TRUE(daily.contains("days")) << daily.dump();
    const nlohmann::json& days = daily["days"];
    ASSERT_EQ(days.size(), 31u) << days.dump();
    for (int d = 1; d <= 31; ++d) {
        SCOPED_TRACE("March " + std::to_string(d));
        EXPECT_EQ(days[std::to_string(d)], d < 20 ? "missed" : "") << "today is the 20th";
    }
}

TEST(HomeDetails, TheGoldenQuestBarIsCentredAndATapOnItOpensItsPopup) {
    scenario::TempDir dir("details-golden");
    // Level 20 is past the quest's first level: the bar shows on the home screen.
    auto r = scenario::RunScript(
        "wait 8\nstart-level 20\nwait 2\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\n"
        "button OnButtonQuit\nwait 8\nbounds MenuHome/MenuHome/UserInformation/GoldenQuest\n"
        "click MenuHome/MenuHome/UserInformation/GoldenQuest\nwait 1\nstate\nquit\n",
        "--seed 7", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const nlohmann::json& bounds = r.answers[r.answers.size() - 5];
    ASSERT_TRUE(bounds.contains("rect")) << bounds.dump();
    const float left = bounds["rect"][0].get<float>(), right = bounds["rect"][2].get<float>();
    // With x zero in the middle, left plus right is twice the bar's offset: -200 and 201 give 1,
    // and the limit of 2 allows one unit off centre.
    EXPECT_NEAR(left + right, 0.0f, 2.0f) << "centred on the screen: " << bounds.dump();
    EXPECT_TRUE(r.answers[r.answers.size() - 4].contains("clicked"))
        << r.answers[r.answers.size() - 4].dump();
    const nlohmann::json& popups = r.answers[r.answers.size() - 2]["popups"];
    EXPECT_EQ(popups, nlohmann::json::array({"UI_PopUp_Golden"})) << popups.dump();
}

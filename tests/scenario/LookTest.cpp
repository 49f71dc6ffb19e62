// The level screen's look through the driver: the background of each stretch of levels,
// the holder's slots and its warning, one dialog at a time, and when result buttons answer.
#include <gtest/gtest.h>

#include "DriverRun.h"

namespace {

std::vector<nlohmann::json> States(const scenario::RunResult& r) {
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers)
        if (a.contains("scene")) out.push_back(a);
    return out;
}

}  // namespace

class Look : public ::testing::Test {
  protected:
    scenario::TempDir dir{"look"};
};

TEST_F(Look, EachStretchOfLevelsHasItsOwnBackground) {
    const std::vector<std::pair<int, std::string>> cases = {
        {9, "bg_theme_1"},     {25, "bg_theme_1"},    {26, "bg_theme_1_s1"},
        {60, "bg_theme_1_s2"}, {99, "bg_theme_1_s3"}, {101, "bg_theme_1"},
    };
    std::string script = "wait 4\n";
    for (const auto& [level, _] : cases)
        script += "start-level " + std::to_string(level) + "\nwait 4\nstate\n";
    auto states = States(scenario::RunScript(script + "quit\n", "--seed 3", dir.path));
    ASSERT_EQ(states.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(states[i]["scene"], "MainGame") << states[i];
        EXPECT_EQ(states[i]["level"], cases[i].first);
        EXPECT_EQ(states[i]["theme"]["background"], "Textures/Backgrounds/" + cases[i].second)
            << "level " << cases[i].first;
    }
}

TEST_F(Look, HolderDrawsItsSlotsWarnsAtTheLastAndGrowsWithTheExtraSlot) {
    // Level 9 with seed 7 deals these free cells; none three of a picture.
    std::string script = "wait 4\nstart-level 9\nwait 3\nstate\n";
    for (int cell : {0, 31, 4, 27, 30}) script += "tap " + std::to_string(cell) + "\nwait 0.7\n";
    script += "state\ntap 39\nwait 0.1\nstate\nboard-booster extraslot\nwait 0.8\nstate\nboard-check\nquit\n";
    auto r = scenario::RunScript(script, "--seed 7", dir.path);
    auto states = States(r);
    ASSERT_EQ(states.size(), 4u) << r.raw;
    const auto view = [&](int i) { return states[i]["holder_view"]; };
    EXPECT_EQ(view(0)["wells"], 7) << "every slot is drawn on an empty holder";
    EXPECT_FALSE(view(0)["warning"]);
    ASSERT_EQ(states[1]["holder"].size(), 5u) << r.raw;
    EXPECT_FALSE(view(1)["warning"]) << "two slots left";
    ASSERT_EQ(states[2]["holder"].size(), 6u);
    EXPECT_TRUE(view(2)["warning"]) << "one slot left, from the tap on";
    EXPECT_EQ(states[3]["slots"], 8);
    EXPECT_EQ(view(3)["wells"], 8);
    EXPECT_GT(view(3)["width"].get<float>(), view(0)["width"].get<float>()) << "the frame grows";
    EXPECT_FALSE(view(3)["warning"]) << "two slots left again";
    EXPECT_TRUE(r.answers[r.answers.size() - 2].value("ok", false))
        << "tiles slid to the re-centred slots: " << r.answers[r.answers.size() - 2];
}

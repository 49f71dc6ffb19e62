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

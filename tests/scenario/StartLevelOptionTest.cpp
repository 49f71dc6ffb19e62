// --level N: the game starts level N once start-up is over, on a first start (which
// otherwise goes into level 1) and on a later one (which otherwise shows the home screen);
// a bad number is refused with a message.
#include <gtest/gtest.h>

#include "DriverRun.h"

using scenario::RunScript;

namespace {

nlohmann::json LastState(const scenario::RunResult& r) {
    for (auto it = r.answers.rbegin(); it != r.answers.rend(); ++it)
        if (it->contains("scene")) return *it;
    return {};
}

}  // namespace

TEST(StartLevelOption, TheNamedLevelStartsAfterStartUp) {
    scenario::TempDir dir("startlevel");
    for (int level : {3, 2}) {  // the first start, then a later one
        auto r = RunScript("wait 12\nstate\nquit\n", "--level " + std::to_string(level), dir.path);
        ASSERT_EQ(r.exitCode, 0) << r.raw;
        nlohmann::json s = LastState(r);
        EXPECT_EQ(s["scene"], "MainGame") << s;
        EXPECT_EQ(s["level"], level) << s;
        EXPECT_EQ(s["game_state"], "Playing") << s;
    }
    auto bad = RunScript("quit\n", "--level zero", dir.path);
    EXPECT_NE(bad.exitCode, 0);
}

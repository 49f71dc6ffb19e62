// Start-up of the real game: level commands sent while it is still starting, a remote
// settings service that fails or never answers, an ad SDK that is late or never ready,
// attribution in the shipped settings, level starts from the home screen, and the
// application coming back from the background.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DriverRun.h"


TEST(Startup, StartLevelSentWhileStartingPlaysTheLevelItReports) {
    scenario::TempDir dir("startup-level");
    auto r = scenario::RunScript("start-level 3\nstate\nquit\n", "--seed 5", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    ASSERT_GE(r.answers.size(), 2u) << r.raw;
    const nlohmann::json& started = r.answers[0];
    ASSERT_TRUE(started.value("ok", false)) << started.dump();
    EXPECT_EQ(started["level"], 3);
    EXPECT_EQ(started.value("file", ""), "LevelData/Version_1/3") << "the board loaded is the one reported";
    const nlohmann::json& state = r.answers[1];
    EXPECT_EQ(state["scene"], "MainGame");
    EXPECT_EQ(state["level"], 3);
    EXPECT_EQ(state["game_state"], "Playing");
}

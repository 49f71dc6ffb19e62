// The driver runs the real binary headless: one JSON answer per command, the virtual
// clock, clicks through the hit test, screenshots, and errors that do not stop the run.
#include <gtest/gtest.h>

#include "DriverRun.h"

using scenario::RunScript;

TEST(Driver, AnswersEveryCommandAndKeepsGoingAfterErrors) {
    scenario::TempDir dir("driver");
    auto shot = dir.path / "frame.png";
    auto r = RunScript("state\n"
                       "# a comment answers nothing\n"
                       "wait 1.5\n"
                       "frobnicate 3\n"
                       "wait banana\n"
                       "click Panel/PlayButton\n"
                       "click Panel/NoSuchButton\n"
                       "touch 0 -300\n"
                       "state\n"
                       "screenshot " + shot.string() + "\n"
                       "quit\n"
                       "state\n",
                       "--seed 5", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    ASSERT_EQ(r.answers.size(), 10u) << r.raw;
    EXPECT_EQ(r.answers[0]["scene"], "SplashScreen");
    EXPECT_NEAR(r.answers[1]["time"].get<double>(), 1.5, 1e-6);
    EXPECT_TRUE(r.answers[2].contains("error"));
    EXPECT_TRUE(r.answers[3].contains("error"));
    EXPECT_EQ(r.answers[4]["ok"], true) << r.answers[4];
    EXPECT_TRUE(r.answers[5].contains("error"));
    EXPECT_EQ(r.answers[6]["hit"], "SplashScreen/Panel/PlayButton");
    EXPECT_NEAR(r.answers[7]["time"].get<double>(), 1.5, 1e-6);
    EXPECT_EQ(r.answers[8]["ok"], true) << r.answers[8];
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    EXPECT_EQ(r.answers[9]["ok"], true);
}

TEST(Driver, BadCommandLineIsRefusedWithAMessage) {
    scenario::TempDir dir("cmdline");
    for (const char* args : {"--now yesterday", "--screen 12", "--bogus"}) {
        auto r = RunScript("quit\n", args, dir.path);
        EXPECT_EQ(r.exitCode, 2) << args;
    }
}

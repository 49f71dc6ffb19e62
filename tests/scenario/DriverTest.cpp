// The driver runs the real binary headless: one JSON answer per command, the virtual
// clock, clicks through the hit test, screenshots, and errors that do not stop the run.
#include <gtest/gtest.h>

#include "DriverRun.h"

using scenario::RunScript;

// The answers are checked by position, so adding or removing a command in the script shifts every
// index below it. The bad commands sit in the middle on purpose: the good ones after them show
// that the run went on.
TEST(Driver, AnswersEveryCommandAndKeepsGoingAfterErrors) {
    scenario::TempDir dir("driver");
    auto shot = dir.path / "frame.png";
    auto r = RunScript("state\n"
                       "# a comment answers nothing\n"
                       "wait 1.5\n"
                       "frobnicate 3\n"
                       "wait banana\n"
                       "click NoSuchNode\n"
                       "touch 0 0\n"
                       "state\n"
                       "screenshot " + shot.string() + "\n"
                       "quit\n"
                       "state\n",
                       "--seed 5", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    // Eleven script lines give nine answers: the comment line gives none, and the state after quit
    // is never answered.
    ASSERT_EQ(r.answers.size(), 9u) << r.raw;
    EXPECT_EQ(r.answers[0]["scene"], "SplashScreen");
    EXPECT_EQ(r.answers[1]["time"], 1.5);
    EXPECT_TRUE(r.answers[2].contains("error"));
    EXPECT_TRUE(r.answers[3].contains("error"));
    EXPECT_TRUE(r.answers[4].contains("error"));
    EXPECT_EQ(r.answers[5]["ok"], true);
    // The clock still stands where the one valid wait left it, so neither the refused commands nor
    // the touch moved it.
    EXPECT_EQ(r.answers[6]["time"], 1.5);
    EXPECT_EQ(r.answers[7]["ok"], true) << r.answers[7];
    // This overload of file_size throws when the file is missing, so a screenshot that was
    // answered with ok but never written fails here too.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    EXPECT_EQ(r.answers[8]["ok"], true);
}

TEST(Driver, FirstStartGoesToTheLevelAndLaterStartsToHomeBehindTheCurtain) {
    scenario::TempDir dir("startup");
    auto first = RunScript("wait 0.05\nstate\nwait 3\nstate\nquit\n", "", dir.path);
    ASSERT_EQ(first.answers.size(), 5u) << first.raw;
    EXPECT_EQ(first.answers[1]["progress"], 50);  // the SDK is ready at once: straight past 25 %
    EXPECT_EQ(first.answers[3]["scene"], "MainGame");

    // The same folder is used again, so this run finds the data the first one left; a new TempDir
    // would make it a first start.
    auto later = RunScript("wait 3\nstate\nbutton OnButtonPlay\nwait 0.3\nstate\nwait 5\nstate\nquit\n", "",
                           dir.path);
    ASSERT_EQ(later.answers.size(), 8u) << later.raw;
    EXPECT_EQ(later.answers[1]["scene"], "MenuHome");
    // Only 0.3 seconds after Play the curtain is still on its way; the 5 seconds that follow let
    // the level take over.
    EXPECT_EQ(later.answers[4]["curtain"], "closing");
    EXPECT_EQ(later.answers[6]["scene"], "MainGame");
}

TEST(Driver, BadCommandLineIsRefusedWithAMessage) {
    scenario::TempDir dir("cmdline");
    for (const char* args : {"--now yesterday", "--screen 12", "--bogus"}) {
        // The arguments go into the shell command unquoted, so "--now yesterday" reaches the game
        // as two words.
        auto r = RunScript("quit\n", args, dir.path);
        EXPECT_EQ(r.exitCode, 2) << args;
    }
}

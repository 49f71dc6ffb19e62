// The wall clock jumps back and forward across days and months while the game runs:
// the lives stay within their bounds, the unlimited window never outlasts what was
// granted, and the daily calendar's today follows the clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DriverRun.h"

namespace {
struct Move {
    long seconds;
    const char* why;
};
}  // namespace

TEST(Clock, JumpsAcrossDaysAndMonthsKeepLivesAndCalendarConsistent) {
    setenv("TZ", "UTC", 1);
    scenario::TempDir dir("clock");
    const Move moves[] = {
        {1200, "past midnight into a new month"},
        {-40L * 86400, "back forty days, into the old year"},
        {3600, "an hour on"},
        {70L * 86400, "seventy days on, two months later"},
        {-300, "five minutes back"},
        {-86400, "a day back"},
        {31L * 86400 + 7200, "a month and two hours on"},
    };
    std::string script = "wait 8\nprofile\n";
    for (const Move& m : moves)
        script += "clock " + std::to_string(m.seconds) + "\nbackground\nforeground\nwait 2\nstate\nprofile\n";
    script += "quit\n";
    auto r = scenario::RunScript(script, "--seed 4 --now 2027-01-31T23:40:00Z", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw.substr(0, 2000);
    // Answers: wait, profile, then per move: clock, background, foreground, wait, state, profile.
    ASSERT_GE(r.answers.size(), 2 + 6 * std::size(moves)) << r.raw.substr(0, 2000);
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        const auto& clock = r.answers[2 + 6 * i];
        const auto& state = r.answers[2 + 6 * i + 4];
        const auto& profile = r.answers[2 + 6 * i + 5];
        SCOPED_TRACE(moves[i].why);
        ASSERT_TRUE(clock.value("ok", false)) << clock.dump();
        ASSERT_TRUE(profile.value("ok", false)) << profile.dump();
        const int life = profile["Life"].get<int>();
        EXPECT_GE(life, 0);
        EXPECT_LE(life, 5);
        const double refill = profile["life_seconds_remaining"].get<double>();
        EXPECT_GE(refill, 0);
        EXPECT_LE(refill, 1800) << "a countdown longer than one life after the clock moved";
        const double unlimited = profile["unlimited_seconds_remaining"].get<double>();
        EXPECT_GE(unlimited, 0);
        EXPECT_LE(unlimited, 24 * 3600) << "no unlimited window was granted beyond a day";
        ASSERT_TRUE(state.contains("daily")) << state.dump().substr(0, 500);
        EXPECT_EQ(state["daily"]["today"].get<std::string>(), clock["utc"].get<std::string>().substr(0, 10));
        if (state.contains("lucky_board")) {
            EXPECT_TRUE(state["lucky_board"]["day"].is_number());
        }
    }
}

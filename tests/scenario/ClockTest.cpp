// The wall clock jumps back and forward across days and months while the game runs:
// the lives stay within their bounds, the unlimited window never outlasts what was
// granted, and the daily calendar's today follows the clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DriverRun.h"

namespace {
// One signed shift given to the `clock` command, and the label that names it in a failure. Shifts
// add up: each starts from where the one before left the clock, not from the launch time.
struct Move {
    long seconds;
    const char* why;
};
}  // namespace

// Seven shifts run in one game, and after each the same bounds are checked. From 23:40 on 31
// January 2027, 1200 s reaches 1 February, forty days back lands on 23 December 2026, seventy days
// on gives 3 March, and the last shift ends on 2 April.
TEST(Clock, JumpsAcrossDaysAndMonthsKeepLivesAndCalendarConsistent) {
    // Set before the run starts, so that the game's local day is the UTC day; the calendar check
    // below compares `today` with a date cut from a UTC time.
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
    // Each move must add exactly six commands, because the loop below finds its answers by a
    // stride of six. Adding or removing a command here means changing those offsets too.
    for (const Move& m : moves)
        script += "clock " + std::to_string(m.seconds) + "\nbackground\nforeground\nwait 2\nstate\nprofile\n";
    script += "quit\n";
    auto r = scenario::RunScript(script, "--seed 4 --now 2027-01-31T23:40:00Z", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw.substr(0, 2000);
    // Answers: wait, profile, then per move: clock, background, foreground, wait, state, profile.
    ASSERT_GE(r.answers.size(), 2 + 6 * std::size(moves)) << r.raw.substr(0, 2000);
    // For i = 0 the clock, state and profile answers are 2, 6 and 7; for the last move, i = 6,
    // they are 38, 42 and 43.
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        const auto& clock = r.answers[2 + 6 * i];
        const auto& state = r.answers[2 + 6 * i + 4];
        const auto& profile = r.answers[2 + 6 * i + 5];
        SCOPED_TRACE(moves[i].why);
        // `value` with a default turns a missing "ok" into a plain failure. The assertions come
        // before the fields are read, since `[]` on a const json object must not be given a key
        // that is absent.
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
        // The first ten characters of the UTC time are its date. The clock answered before the
        // two-second wait and the state after it, so a move must not land within seconds of the
        // next midnight.
        EXPECT_EQ(state["daily"]["today"].get<std::string>(), clock["utc"].get<std::string>().substr(0, 10));
        if (state.contains("lucky_board")) {
            EXPECT_TRUE(state["lucky_board"]["day"].is_number());
        }
    }
}

// Checks both ways of setting the time: shifts during a run, where a refusal is an error answer
// and the script continues, and the launch option `--now`, where a refusal ends the run with exit
// code 2.
TEST(Clock, TimesOutsideTheClocksRangeAreRefusedAndTheRunGoesOn) {
    setenv("TZ", "UTC", 1);
    scenario::TempDir dir("clock-range");
    const char* const refused[] = {"clock 1e10",         "clock -1e10",        "clock 1e300",
                                   "clock nan",          "clock inf",          "analytics_flush 1e12",
                                   "analytics_flush -1", "analytics_flush nan"};
    std::string script = "wait 8\n";
    for (const char* command : refused) script += std::string(command) + "\n";
    script += "clock 3600\nstate\nprofile\nquit\n";
    auto r = scenario::RunScript(script, "--seed 2 --now 2027-01-01T09:00:00Z", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    // One answer for the first wait, eight refusals, then clock, state, profile and quit: 13. The
    // exact count also proves that each refused command gave one answer, which the index 1 + i
    // relies on.
    ASSERT_EQ(r.answers.size(), 1 + std::size(refused) + 4) << r.raw;
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(refused[i]);
        EXPECT_TRUE(r.answers[1 + i].contains("error")) << r.answers[1 + i].dump();
    }
    const auto& moved = r.answers[1 + std::size(refused)];
    // Thirteen characters keep the date and hour only, so the seconds spent waiting don't matter.
    // 09:00 plus 3600 s gives hour 10 only if none of the refused shifts was applied.
    EXPECT_EQ(moved["utc"].get<std::string>().substr(0, 13), "2027-01-01T10")
        << "the refused moves left the clock";
    EXPECT_EQ(r.answers[2 + std::size(refused)]["daily"]["today"], "2027-01-01");

    // `today` is compared only when `exitCode` is 0; for a refused start it stays empty and
    // unread.
    struct Start {
        const char* now;
        int exitCode;
        const char* today;
    };
    const Start starts[] = {
        {"9999-01-01T00:00:00Z", 2, ""},           {"1500-06-01T00:00:00Z", 2, ""},
        {"2300-01-01T00:00:00Z", 2, ""},           {"1900-01-01T00:00:00Z", 0, "1900-01-01"},
        {"2199-12-31T12:00:00Z", 0, "2199-12-31"},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.now);
        // A new folder for each start, so that nothing saved under one date is loaded under
        // another.
        scenario::TempDir one("clock-now");
        auto run =
            scenario::RunScript("wait 8\nstate\nquit\n", std::string("--seed 2 --now ") + s.now, one.path);
        EXPECT_EQ(run.exitCode, s.exitCode) << run.raw.substr(0, 500);
        if (s.exitCode != 0) {
            // A refused start must not run any of the script. The loop then moves on, as there is
            // no state answer to index.
            EXPECT_TRUE(run.answers.empty());
            continue;
        }
        ASSERT_EQ(run.answers.size(), 3u) << run.raw.substr(0, 500);
        EXPECT_EQ(run.answers[1]["daily"]["today"].get<std::string>(), s.today);
    }
}

// The shift of 2678400 s is 31 days, from 15 January to 15 February. The day of the month is equal
// on both dates, so a roll remembered by that number alone would still count as used.
TEST(Clock, TheLuckyBoardsFreeRollComesBackOnTheSameDayOfTheNextMonth) {
    setenv("TZ", "UTC", 1);
    scenario::TempDir dir("clock-roll");
    // An earlier run on the same folder and day, so that the second run finds a saved game and its
    // script can press the home screen's buttons.
    auto first = scenario::RunScript("wait 8\nquit\n", "--seed 8 --now 2027-01-15T09:00:00Z", dir.path);
    ASSERT_EQ(first.exitCode, 0) << first.raw;
    // Home on the 15th: the free roll, its prize claimed; then a month on, the 15th again.
    auto r = scenario::RunScript(
        "wait 5\nbutton OnButtonLuckyBoard\nwait 1\nbutton OnClickRoll\nwait 15\nbutton OnClickClaim\nwait "
        "4\nstate\n"
        "clock 2678400\nwait 1\nstate\nbutton OnButtonLuckyBoard\nwait 1\nbutton OnClickRoll\nquit\n",
        "--seed 8 --now 2027-01-15T10:00:00Z", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    ASSERT_EQ(r.answers.size(), 15u) << r.raw;
    // Answers 1, 3 and 5 are the board, roll and claim buttons. If one of them was not clicked,
    // the flag checked next would say nothing about the free roll.
    for (std::size_t i : {1u, 3u, 5u}) ASSERT_TRUE(r.answers[i].contains("clicked")) << r.answers[i].dump();
    EXPECT_TRUE(r.answers[7]["lucky_board"]["free_roll_used"].get<bool>());
    EXPECT_EQ(r.answers[8]["utc"].get<std::string>().substr(0, 10), "2027-02-15");
    EXPECT_FALSE(r.answers[10]["lucky_board"]["free_roll_used"].get<bool>());
    EXPECT_TRUE(r.answers[13].contains("clicked")) << "the free roll button shows: " << r.answers[13].dump();
}

namespace {

// Leaves the level screen for home through settings and the quit question (the life
// spent on the level is not given back).
const char* const kQuitLevel =
    "button OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait 6\n";

// Picks the profile answers by their "Life" key, in script order, so the tests can add waits or
// buttons without counting answers again.
std::vector<nlohmann::json> Profiles(const scenario::RunResult& r) {
    std::vector<nlohmann::json> profiles;
    for (const auto& a : r.answers)
        if (a.contains("Life")) profiles.push_back(a);
    return profiles;
}

// Keeps the "home" part of each state answer that has one; a state taken on another screen without
// it is skipped, which the callers' size checks would reveal.
std::vector<nlohmann::json> HomeStates(const scenario::RunResult& r) {
    std::vector<nlohmann::json> homes;
    for (const auto& a : r.answers)
        if (a.contains("scene") && a.contains("home")) homes.push_back(a["home"]);
    return homes;
}

// A player past level 16 completes the golden quest step that grants 900 s of unlimited
// lives: the first run reaches the level and sets the quest's gold, the second (at
// 10:00 UTC) shows home, where the quest pays out. The window ends near 10:15.
void GrantUnlimitedWindow(const scenario::TempDir& dir) {
    auto setup = scenario::RunScript("wait 8\nstart-level 16\nwait 3\ngolden-set 40 1 4\nquit\n",
                                     "--seed 5 --now 2027-03-10T09:00:00Z", dir.path);
    ASSERT_EQ(setup.exitCode, 0) << setup.raw;
    auto grant =
        scenario::RunScript("wait 12\nprofile\nquit\n", "--seed 5 --now 2027-03-10T10:00:00Z", dir.path);
    ASSERT_EQ(grant.exitCode, 0) << grant.raw;
    const auto profiles = Profiles(grant);
    ASSERT_EQ(profiles.size(), 1u) << grant.raw;
    // The window is 900 s and the script waits 12 s, so 800 leaves slack for the moment of the
    // payout while ruling out a window that is missing or mostly spent.
    ASSERT_GT(profiles[0]["unlimited_seconds_remaining"].get<int>(), 800) << profiles[0].dump();
}

}  // namespace

// The run starts at 10:01 and the clock moves 1000 s, to about 10:17, past the window's end near
// 10:15. The foreground case sends no background or foreground event, so the running game has to
// notice the end by itself.
TEST(Clock, TheUnlimitedBadgeGoesOffWhenItsWindowEnds) {
    struct Case {
        const char* where;
        const char* moves;  // the window's end passes during these
    };
    const Case cases[] = {
        {"in the background", "background\nclock 1000\nforeground\n"},
        {"in the foreground", "clock 1000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        scenario::TempDir dir("clock-badge");
        GrantUnlimitedWindow(dir);
        // A fatal assertion inside the helper returns from the helper only. Without this check the
        // test would go on with no window granted.
        if (HasFatalFailure()) return;
        const std::string script = std::string("wait 3\nstate\n") + c.moves +
                                   "wait 2\nstate\nprofile\nbutton OnButtonPlay\nwait 1\nprofile\nquit\n";
        auto r = scenario::RunScript(script, "--seed 5 --now 2027-03-10T10:01:00Z", dir.path);
        ASSERT_EQ(r.exitCode, 0) << r.raw;
        const auto homes = HomeStates(r);
        const auto profiles = Profiles(r);
        ASSERT_EQ(homes.size(), 2u) << r.raw;
        ASSERT_EQ(profiles.size(), 2u) << r.raw;
        // Fatal, because the badge being off later proves something only if it was on at first.
        ASSERT_TRUE(homes[0]["unlimited"].get<bool>())
            << "the badge shows the running window: " << homes[0].dump();
        EXPECT_FALSE(homes[1]["unlimited"].get<bool>()) << homes[1].dump();
        EXPECT_EQ(homes[1]["life_timer"], "Full") << homes[1].dump();
        EXPECT_EQ(profiles[0]["unlimited_seconds_remaining"], 0);
        EXPECT_EQ(profiles[0]["LifeUnlimitedTimeEnd"], "");
        // The badge said five lives and no window: the level costs one.
        EXPECT_EQ(profiles[1]["Life"], 4);
    }
}

// The two shifts cancel out, so the last reading should differ from the first by little more than
// the two one-second waits; the margin of 10 s covers that. The middle reading has only an upper
// limit, as the window may read shorter while the clock is back.
TEST(Clock, SettingTheClockBackNeverLengthensTheUnlimitedWindow) {
    scenario::TempDir dir("clock-window");
    GrantUnlimitedWindow(dir);
    if (HasFatalFailure()) return;
    auto r = scenario::RunScript(
        "wait 2\nprofile\n"
        "clock -86400\nbackground\nforeground\nwait 1\nprofile\n"
        "clock 86400\nbackground\nforeground\nwait 1\nprofile\nquit\n",
        "--seed 5 --now 2027-03-10T10:01:00Z", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto profiles = Profiles(r);
    ASSERT_EQ(profiles.size(), 3u) << r.raw;
    const int before = profiles[0]["unlimited_seconds_remaining"].get<int>();
    ASSERT_GT(before, 0) << profiles[0].dump();
    EXPECT_LE(profiles[1]["unlimited_seconds_remaining"].get<int>(), before) << "a day back";
    EXPECT_LE(profiles[2]["unlimited_seconds_remaining"].get<int>(), before) << "and forward again";
    EXPECT_GT(profiles[2]["unlimited_seconds_remaining"].get<int>(), before - 10)
        << "the window was not cut short";
}

TEST(Clock, TimeSpentWithTheClockSetBackRegeneratesNothing) {
    setenv("TZ", "UTC", 1);
    scenario::TempDir dir("clock-lives");
    // The first level (free), then three levels left unfinished: two lives remain.
    std::string script = std::string("wait 8\n") + kQuitLevel;
    // Each round starts a level from home and leaves it, costing one life: 5 - 3 = 2.
    for (int i = 0; i < 3; ++i) script += std::string("button OnButtonPlay\nwait 4\n") + kQuitLevel;
    struct Step {
        const char* moves;
        int life;
        const char* why;
    };
    // Only the fourth step spends real time: 3600 s at 1800 s a life gives two lives, 2 + 2 = 4.
    // The others only shift the clock, so the count must hold.
    const Step steps[] = {
        {"", 2, "three levels left unfinished"},
        {"clock -86400\nbackground\nforeground\n", 2, "a day back"},
        {"clock 86400\nbackground\nforeground\n", 2, "a day forward, no time spent"},
        {"clock -86400\nwait 3600\n", 4,
         "an hour played with the clock a day back: two lives by the countdown"},
        {"clock 86400\nbackground\nforeground\n", 4, "forward again: that hour is not counted twice"},
        {"clock -86400\n", 4, "a day back before quitting"},
    };
    // One profile per step, the empty first one included, so that `profiles[i]` belongs to
    // `steps[i]`.
    for (const Step& s : steps) script += std::string(s.moves) + "profile\n";
    script += "quit\n";
    auto r = scenario::RunScript(script, "--seed 6 --now 2027-05-15T08:00:00Z", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto profiles = Profiles(r);
    ASSERT_EQ(profiles.size(), std::size(steps)) << r.raw;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].why);
        EXPECT_EQ(profiles[i]["Life"], steps[i].life) << profiles[i].dump();
        EXPECT_LE(profiles[i]["life_seconds_remaining"].get<int>(), 1800);
    }
    // The next launch still has the clock a day back; setting it right gives nothing.
    auto later =
        scenario::RunScript("wait 2\nprofile\nclock 86400\nbackground\nforeground\nwait 1\nprofile\nquit\n",
                            "--seed 6 --now 2027-05-14T09:10:00Z", dir.path);
    ASSERT_EQ(later.exitCode, 0) << later.raw;
    const auto after = Profiles(later);
    ASSERT_EQ(after.size(), 2u) << later.raw;
    // The first run quit at about 09:01 on 14 May by its own clock, so this launch comes some nine
    // minutes later, too short for another 1800 s life.
    EXPECT_EQ(after[0]["Life"], 4) << after[0].dump();
    EXPECT_EQ(after[1]["Life"], 4) << after[1].dump();
}

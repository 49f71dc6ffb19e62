// What the game tells and offers the player at the moments they could get stuck: out of
// lives, and the tutorials of the first levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DriverRun.h"

namespace {

// Leaves a level through the settings popup and its quit question. The waits add up to 7.2 seconds
// of game time, which the countdown check below depends on.
const char* const kQuitLevel =
    "button OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait 6\n";

// The first level (free) left, then five levels left unfinished: no life is left, and
// Play on the home screen opens the refill dialog.
std::string OutOfLives() {
    // The std::string wrapper is needed because two plain C strings cannot be joined with +. Each
    // piece ends with a newline, so callers can append their own commands directly.
    std::string script = std::string("wait 8\n") + kQuitLevel;
    for (int i = 0; i < 5; ++i) script += std::string("button OnButtonPlay\nwait 4\n") + kQuitLevel;
    return script + "button OnButtonPlay\nwait 0.8\n";
}

// Writes the settings into an assets folder inside the test's own folder and returns the arguments
// that point the game at it. The unnamed stream closes at the end of its statement, so the file is
// complete before the game starts. The path is quoted because RunScript pastes the arguments into
// a shell command.
std::string RemoteSettings(const std::filesystem::path& dir, const std::string& json) {
    std::filesystem::create_directories(dir / "assets");
    std::ofstream(dir / "assets" / "RemoteConfigData.json") << json;
    return "--seed 7 --assets '" + (dir / "assets").string() + "'";
}

}  // namespace

TEST(Guidance, OutOfLivesOffersWhatThePlayerCanDoNow) {
    struct Case {
        const char* why;
        const char* settings;
        std::vector<std::string> offers;
    };
    // A new player holds 100 coins.
    const Case cases[] = {
        {"100 coins, a refill of 400: an advertisement or the wait", "{}", {"ad", "wait"}},
        {"advertisements for lives switched off: only the wait", R"({"ShowLifeAds": false})", {"wait"}},
        {"a refill the player can pay for",
         R"({"CoinRefill": 100, "ShowLifeAds": false})",
         {"refill", "wait"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Made anew for each case, so the lives and coins spent in one case do not carry over to
        // the next.
        scenario::TempDir dir("guidance-lives");
        auto r = scenario::RunScript(OutOfLives() + "state\nprofile\nquit\n",
                                     RemoteSettings(dir.path, c.settings), dir.path);
        ASSERT_EQ(r.exitCode, 0) << r.raw;
        // The script ends with state, profile and quit, so their answers are the last three.
        // Counting from the back keeps these indexes right however long the way there is.
        const nlohmann::json& state = r.answers[r.answers.size() - 3];
        const nlohmann::json& profile = r.answers[r.answers.size() - 2];
        ASSERT_EQ(profile["Life"], 0) << profile.dump();
        ASSERT_EQ(profile["Coin"], 100) << profile.dump();
        ASSERT_TRUE(state["life_refill"].is_object()) << state.dump();
        // Compares the whole list, so an extra offer or a different order fails as well as a
        // missing one.
        EXPECT_EQ(state["life_refill"]["offers"], c.offers) << state["life_refill"].dump();
        const int left = state["life_refill"]["seconds_left"].get<int>();
        // Five levels of 4 + 7.2 seconds and the last 0.8 come to 56.8 seconds of waiting. A
        // countdown of 1800 seconds started anywhere in that stretch still has about 1743 left, so
        // the bound of 1700 leaves some room, while a life due much sooner fails.
        EXPECT_GT(left, 1700) << "the next life's countdown";
        EXPECT_LE(left, 1800);
    }
}

// Starts from the same state as the test above, with the refill dialog open. The advertisement
// gets 30 seconds before it is closed, and the state is read a second later, when the life must be
// counted and the dialog gone.
TEST(Guidance, AnAdvertisementWatchedOutOfLivesGivesOneLife) {
    scenario::TempDir dir("guidance-ad-life");
    auto r = scenario::RunScript(
        OutOfLives() + "button OnButtonAdsLife\nwait 30\nad-close\nwait 1\nstate\nprofile\nquit\n",
        "--seed 7", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const nlohmann::json& state = r.answers[r.answers.size() - 3];
    const nlohmann::json& profile = r.answers[r.answers.size() - 2];
    EXPECT_EQ(profile["Life"], 1) << profile.dump();
    EXPECT_EQ(profile["Coin"], 100) << "the life cost no coins";
    EXPECT_TRUE(state["life_refill"].is_null()) << state.dump();
}

namespace {

// Keeps, in script order, the answers that report the level scene, so states sampled on the home
// screen drop out. The contains check comes first because reading a missing key of a const JSON
// object is undefined.
std::vector<nlohmann::json> LevelStates(const scenario::RunResult& r) {
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers)
        if (a.contains("scene") && a["scene"] == "MainGame") out.push_back(a);
    return out;
}

// Level 1 finished with its first tile, then level 9 entered from the driver: the Undo
// tutorial is due (Undo opens at level 3), the Shuffle one at the next start.
const char* const kToLevel9 = "wait 8\ntap 5\nwait 1\nstart-level 9\nwait 1\n";

}  // namespace

TEST(Guidance, TheFirstLevelSaysWhatToDoUntilTheFirstTile) {
    scenario::TempDir dir("guidance-first");
    auto r = scenario::RunScript("wait 8\nstate\ntap 5\nwait 1\nstate\nquit\n", "--seed 7", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto states = LevelStates(r);
    // Both samples must come from the level; otherwise the indexes below would compare the wrong
    // moments.
    ASSERT_EQ(states.size(), 2u) << r.raw;
    EXPECT_EQ(states[0]["tutorial"], "Tut_Gameplay");
    EXPECT_TRUE(states[0]["tutorial_text"].get<bool>()) << "the line over the board with the hand";
    EXPECT_FALSE(states[1]["tutorial_text"].get<bool>()) << "gone with the hand";
    EXPECT_FALSE(states[1]["tutorial_hand"].get<bool>());
}

TEST(Guidance, TheUndoTutorialComesBeforeUndoCanBeUsedAndPointsAtIt) {
    scenario::TempDir dir("guidance-undo");
    auto r = scenario::RunScript(
        std::string(kToLevel9) + "tap 33\nwait 0.1\nbooster undo\nstate\nwait 0.8\nstate\nprofile\nquit\n",
        "--seed 7", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto states = LevelStates(r);
    ASSERT_EQ(states.size(), 2u) << r.raw;
    // Counted from the end, the answers are quit, profile, state, wait, state and then the undo
    // command, which makes it the sixth from last. A command added after it must change this
    // number.
    EXPECT_TRUE(r.answers[r.answers.size() - 6].contains("error"))
        << "the Undo button is under the tutorial's veil: " << r.answers[r.answers.size() - 6].dump();
    EXPECT_EQ(states[0]["tutorial"], "Tut_BoosterUndo");
    ASSERT_TRUE(states[0]["tutorial_popup"].is_object()) << "the veil is there with the first tile";
    EXPECT_FALSE(states[0]["tutorial_popup"]["pointing"].get<bool>()) << "while the tile flies";
    ASSERT_TRUE(states[1]["tutorial_popup"].is_object()) << states[1].dump();
    EXPECT_TRUE(states[1]["tutorial_popup"]["pointing"].get<bool>());
    // The refused command must not have used up a booster, so the count is read after it.
    EXPECT_EQ(r.answers[r.answers.size() - 2]["UndoCount"], 3) << "the free boosters are still all there";
}

TEST(Guidance, TheShuffleTutorialWaitsForTheCurtainAndNoAdvertisementCoversIt) {
    scenario::TempDir dir("guidance-shuffle");
    std::filesystem::create_directories(dir.path / "assets");
    // The app-open advertisement is switched on explicitly, so the last check does not depend on
    // the game's default.
    std::ofstream(dir.path / "assets" / "RemoteConfigData.json") << R"({"AppOpenEnable": true})";
    const std::string args = "--seed 7 --assets '" + (dir.path / "assets").string() + "'";
    // The Undo tutorial is played through and closed first, because the Shuffle one comes only at
    // the next level start. The level is then left and entered again with Play, this time through
    // the curtain.
    std::string script = std::string(kToLevel9) + "tap 0\nwait 1.5\nbutton OnUseBooster\nwait 1\n" +
                         kQuitLevel + "button OnButtonPlay\n";
    // Sixteen samples 0.2 seconds apart cover the 3.2 seconds after Play, so the closing curtain,
    // its opening and the start of the tutorial can each be seen.
    for (int i = 0; i < 16; ++i) script += "wait 0.2\nstate\n";
    // Going to the background and back gives the app-open advertisement its chance to appear while
    // the tutorial is up.
    script += "background\nwait 1\nforeground\nwait 0.5\nstate\nquit\n";
    auto r = scenario::RunScript(script, args, dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto states = LevelStates(r);
    // Only a lower bound, since how many samples fall in the level depends on when the curtain
    // changes the scene. It also ensures that back() below has an element to return.
    ASSERT_GE(states.size(), 2u) << r.raw;
    bool sawClosed = false;
    for (const auto& s : states) {
        if (s["tutorial"] != "Tut_BoosterShuffle") continue;
        // Records that the tutorial was already due while the curtain was not fully open. Without
        // such a sample, the check in this loop could pass without ever testing the wait for the
        // curtain.
        if (s["curtain"] != "open") sawClosed = true;
        if (s["tutorial_popup"].is_object() && s["tutorial_popup"]["pointing"].get<bool>()) {
            EXPECT_EQ(s["curtain"], "open") << "explained behind the curtain at " << s["time"];
        }
    }
    EXPECT_TRUE(sawClosed) << "the level was entered through the curtain";
    // The last state kept is meant to be the one taken after the return from the background, so
    // the tutorial must still be pointing there with no advertisement showing.
    const nlohmann::json& last = states.back();
    ASSERT_TRUE(last["tutorial_popup"].is_object()) << last.dump();
    EXPECT_TRUE(last["tutorial_popup"]["pointing"].get<bool>());
    EXPECT_TRUE(last["ads"]["showing"].is_null())
        << "an advertisement over the tutorial: " << last["ads"].dump();
}

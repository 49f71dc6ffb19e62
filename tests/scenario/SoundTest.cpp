// The settings popup's switches as the player meets them: with sound off no tile tap, match
// or win makes a sound, with music off the music falls silent, and with vibration off no tap
// vibrates. A small level of six free tiles in two pictures is won each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "DriverRun.h"

namespace {

const std::string kArgs = std::string("--seed 11 --assets '") + TESSLY_TEST_DATA + "/boardscreen'";
// A first start goes straight into level 1.
const std::string kStart = "wait 8\n";

scenario::RunResult RunFresh(const std::string& script, const scenario::TempDir& dir) {
    std::filesystem::remove_all(dir.path / "data");
    return scenario::RunScript(script, kArgs, dir.path);
}

std::vector<nlohmann::json> States(const scenario::RunResult& r) {
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers)
        if (a.contains("scene")) out.push_back(a);
    return out;
}

// The two triples of the first level, as tap lines (the same seed deals the same board).
std::vector<std::string> Triples(const scenario::TempDir& dir) {
    auto states = States(RunFresh(kStart + "state\nquit\n", dir));
    std::map<int, std::string> taps;
    if (states.empty()) return {};
    for (const auto& t : states[0]["board"])
        taps[t["tile"].get<int>()] += "tap " + std::to_string(t["cell"].get<int>()) + "\nwait 0.1\n";
    std::vector<std::string> out;
    for (auto& [picture, lines] : taps) out.push_back(lines);
    return out;
}

// First triple with everything on, then the settings popup flips `switches`, then the last
// triple wins the level. Answers the states before, after the first triple, after closing
// the popup and after the win.
std::vector<nlohmann::json> PlayWithSwitches(const std::vector<std::string>& switches,
                                             const scenario::TempDir& dir) {
    auto triples = Triples(dir);
    if (triples.size() != 2) return {};
    std::string script = kStart + "state\n" + triples[0] + "wait 1\nstate\nbutton OnButtonSetting\nwait 1\n";
    for (const auto& s : switches) script += "button " + s + "\n";
    script += "button OnButtonClosePopUp\nwait 1\nstate\n" + triples[1] + "wait 3\nstate\nquit\n";
    auto r = RunFresh(script, dir);
    for (const auto& a : r.answers)
        if (a.contains("error")) ADD_FAILURE() << a << "\n" << r.raw;
    return States(r);
}

}  // namespace

class Sound : public ::testing::Test {
  protected:
    scenario::TempDir dir{"sound"};
};

TEST_F(Sound, SoundAndMusicOffSilenceTapsMatchesTheWinAndTheMusic) {
    auto s = PlayWithSwitches({"OnButtonSound", "OnButtonMusic"}, dir);
    ASSERT_EQ(s.size(), 4u);
    const auto& before = s[0]["audio"];
    EXPECT_TRUE(before["sound"]);
    EXPECT_TRUE(before["music"]);
    EXPECT_TRUE(before["music_playing"]) << "the first start plays the music";
    // Sound on: three clicks and the match sound at least.
    EXPECT_GE(s[1]["audio"]["effects"].get<int>() - before["effects"].get<int>(), 4) << s[1]["audio"];

    const auto& off = s[2]["audio"];
    EXPECT_FALSE(off["sound"]);
    EXPECT_FALSE(off["music"]);
    EXPECT_FALSE(off["music_playing"]);
    ASSERT_FALSE(s[3]["result"].is_null()) << "the last triple wins the level: " << s[3];
    EXPECT_EQ(s[3]["audio"]["effects"], off["effects"]) << "taps, the match and the win stay silent";
    EXPECT_FALSE(s[3]["audio"]["music_playing"]);
}

TEST_F(Sound, VibrationOffStopsTheTapPulse) {
    auto s = PlayWithSwitches({"OnButtonVibration"}, dir);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_TRUE(s[0]["vibration"]);
    EXPECT_EQ(s[1]["vibrations"].get<int>() - s[0]["vibrations"].get<int>(), 3) << "one pulse a tap";
    EXPECT_FALSE(s[2]["vibration"]) << "the popup's switch is the game's switch";
    ASSERT_FALSE(s[3]["result"].is_null()) << s[3];
    EXPECT_EQ(s[3]["vibrations"], s[2]["vibrations"]);
    EXPECT_TRUE(s[3]["audio"]["sound"]) << "vibration leaves sound alone";
    EXPECT_GT(s[3]["audio"]["effects"].get<int>(), s[2]["audio"]["effects"].get<int>());
}

namespace {

// Up to `count` free tiles of the board with no picture more than twice: tapped, none of
// them makes a triple.
std::vector<int> TilesWithoutTriples(const nlohmann::json& board, std::size_t count) {
    std::map<int, int> taken;
    std::vector<int> cells;
    for (const auto& t : board)
        if (t["tile_state"] == "NORMAL" && cells.size() < count && taken[t["tile"].get<int>()] < 2) {
            ++taken[t["tile"].get<int>()];
            cells.push_back(t["cell"].get<int>());
        }
    return cells;
}

std::vector<std::string> Recent(const nlohmann::json& state) {
    return state["audio"]["recent"].get<std::vector<std::string>>();
}

}  // namespace

TEST_F(Sound, AFillingHolderWarnsOnceASlotIsLeftAndTheLossHasItsOwnSound) {
    const std::string start = "wait 8\nstart-level 9\nwait 1\n";
    auto first = States(scenario::RunScript(start + "state\nquit\n", "--seed 7", dir.path));
    ASSERT_EQ(first.size(), 1u);
    const std::vector<int> cells = TilesWithoutTriples(first[0]["board"], 7);
    ASSERT_EQ(cells.size(), 7u) << "level 9 shows seven free tiles without a triple";
    std::filesystem::remove_all(dir.path / "data");
    std::string script = start;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        script += "tap " + std::to_string(cells[i]) + "\nwait 0.6\n";
        if (i == 4 || i == 5) script += "state\n";
    }
    script += "wait 1\nstate\nquit\n";
    auto states = States(scenario::RunScript(script, "--seed 7", dir.path));
    ASSERT_EQ(states.size(), 3u);
    auto count = [](const std::vector<std::string>& v, const char* path) {
        return std::count(v.begin(), v.end(), std::string(path));
    };
    const char* warning = "event:/SFX/holder_warning";
    const char* lose = "event:/SFX/game_lose";
    EXPECT_EQ(count(Recent(states[0]), warning), 0) << "five tiles in seven slots";
    EXPECT_EQ(count(Recent(states[1]), warning), 1) << "six: one slot left";
    const auto last = Recent(states[2]);
    EXPECT_EQ(count(last, warning), 1) << "the seventh fills the holder: no second warning";
    EXPECT_EQ(count(last, lose), 1);
    EXPECT_EQ(count(last, "event:/SFX/item_take"), 0) << "no triple was made";
    EXPECT_EQ(states[2]["game_state"], "GameOver");
    // Every effect the game asked for is one the asset pipeline makes.
    const char* env = std::getenv("TESSLY_GEN_ASSETS");
    const std::filesystem::path generated =
        env ? std::filesystem::path(env)
            : std::filesystem::path(TESSLY_BIN).parent_path().parent_path() / "gen-assets";
    for (const auto& path : last) {
        const std::string file = path.substr(std::string("event:/").size()) + ".ogg";
        EXPECT_TRUE(std::filesystem::exists(generated / "Sounds" / file)) << file;
    }
}

TEST_F(Sound, EachScreenPlaysItsOwnPieceUnderTheMusicSwitch) {
    // Level 1 on the first start, home through the settings, its decorate tab and back, music
    // off there, then level 2.
    const std::string script =
        "wait 8\nstate\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\n"
        "button OnButtonQuit\nwait 4\nstate\nbutton OnButtonChangeTab 0\nwait 1\nstate\n"
        "button OnButtonChangeTab 1\nwait 1\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonMusic\n"
        "button OnButtonClosePopUp\nwait 1\nstart-level 2\nwait 4\nstate\nquit\n";
    auto r = scenario::RunScript(script, "--seed 3", dir.path);
    auto s = States(r);
    ASSERT_EQ(s.size(), 4u) << r.raw;
    const std::string level = "event:/Music/music_level", home = "event:/Music/music_home",
                      decorate = "event:/Music/music_decorate";
    EXPECT_EQ(s[0]["scene"], "MainGame");
    EXPECT_EQ(s[0]["audio"]["music_track"], level);
    EXPECT_TRUE(s[0]["audio"]["music_playing"]);
    EXPECT_EQ(s[1]["scene"], "MenuHome");
    EXPECT_EQ(s[1]["audio"]["music_track"], home);
    EXPECT_TRUE(s[1]["audio"]["music_playing"]);
    EXPECT_EQ(s[2]["audio"]["music_track"], decorate) << "the decorate tab";
    EXPECT_TRUE(s[2]["audio"]["music_playing"]);
    EXPECT_EQ(s[3]["scene"], "MainGame");
    EXPECT_EQ(s[3]["audio"]["music_track"], level);
    EXPECT_FALSE(s[3]["audio"]["music"]);
    EXPECT_FALSE(s[3]["audio"]["music_playing"]) << "a new piece keeps the switch's silence";
    // Both pieces are ones the asset pipeline makes.
    const char* env = std::getenv("TESSLY_GEN_ASSETS");
    const std::filesystem::path generated =
        env ? std::filesystem::path(env)
            : std::filesystem::path(TESSLY_BIN).parent_path().parent_path() / "gen-assets";
    for (const std::string& piece : {level, home, decorate})
        EXPECT_TRUE(std::filesystem::exists(generated / "Sounds" / (piece.substr(7) + ".ogg"))) << piece;
}

// The settings popup's switches as the player meets them: with sound off no tile tap, match
// or win makes a sound, with music off the music falls silent, and with vibration off no tap
// vibrates. A small level of six free tiles in two pictures is won each time.
#include <gtest/gtest.h>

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

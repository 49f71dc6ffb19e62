// Outside input built to hurt: a settings server on 127.0.0.1 that answers with text nested
// a hundred thousand deep, with negative prices or with a redirect to another host, a level
// file of megabytes, a prefab nested past any real one, and save files whose header claims
// ten million key iterations. The game refuses each with a message, keeps what it had and
// plays on.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "DriverRun.h"
#include "SettingsServer.h"

namespace {

using scenario::SettingsServer;

// Brackets are balanced, so Nested(2) is [[]] and the text is valid JSON. A refusal is then due to
// depth and not to a syntax error.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A missing file reads as an empty string, so a search for a message in it fails as a normal
// check.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives the first answer that has the key, or a JSON null if none has. Callers that look inside
// check is_object first.
nlohmann::json Answer(const scenario::RunResult& r, const std::string& key) {
    for (const auto& a : r.answers)
        if (a.contains(key)) return a;
    return nullptr;
}

// Binary mode keeps the bytes exact, which the byte count and the save comparison in later tests
// depend on.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

TEST(HostileInput, ARemoteAnswerNestedDeepIsRefusedAndTheGameStartsEveryTime) {
    scenario::TempDir dir("hostile-nested");
    // The deep value sits once under a key the game reports, ABSegment, and once under Extra, so
    // skipping unfamiliar keys is not enough to pass.
    SettingsServer server({{"/known", R"({"CoinRefill": 300, "ABSegment": )" + Nested(100000) + "}"},
                           {"/unknown", R"({"CoinRefill": 300, "Extra": )" + Nested(100000) + "}"}});
    for (const char* path : {"/known", "/unknown"}) {
        // The second start runs on the data the first one left, so an answer that was saved before
        // being refused would show up here.
        for (int start = 0; start < 2; ++start) {
            auto r = scenario::RunScript("wait 8\nremote\nquit\n", server.Arg(path), dir.path);
            ASSERT_EQ(r.exitCode, 0) << path << " start " << start << ": "
                                     << ReadAll(dir.path / "stderr.txt");
            auto remote = Answer(r, "remote");
            ASSERT_TRUE(remote.is_object()) << r.raw;
            EXPECT_EQ(remote["remote"]["CoinRefill"], 400) << "nothing of the refused answer is applied";
            EXPECT_EQ(remote["remote"]["ABSegment"], "");
        }
        EXPECT_NE(ReadAll(dir.path / "stderr.txt").find("nested deeper than"), std::string::npos);
    }
}

TEST(HostileInput, NegativePricesFromTheRemoteMintNoCoinsNowOrAtTheNextStart) {
    scenario::TempDir dir("hostile-prices");
    SettingsServer server(std::map<std::string, std::string>{
        {"/prices", R"({"CoinBoosterShuffle": -500, "CoinRefill": -500, "ForceShowRewardBooster": 0})"}});
    auto r = scenario::RunScript(
        "wait 8\nstart-level 9\nwait 3\nbooster shuffle\nwait 1\nbooster shuffle\nwait 1\nquit\n",
        server.Arg("/prices"), dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    int presses = 0;
    for (const auto& a : r.answers) {
        if (!a.contains("booster")) continue;
        ++presses;
        // Subtracting a price of -500 unchecked would turn 100 coins into 600, so the balance may
        // stay or fall but not rise.
        EXPECT_LE(a["coin"].get<int>(), a["coin_before"].get<int>()) << a;
    }
    // Without this count the loop above would pass even if no booster command had been answered.
    EXPECT_EQ(presses, 2) << r.raw;
    const std::string err = ReadAll(dir.path / "stderr.txt");
    EXPECT_NE(err.find("CoinBoosterShuffle = -500 is outside"), std::string::npos) << err;
    EXPECT_NE(err.find("CoinRefill = -500 is outside"), std::string::npos) << err;

    // The next start, offline, reads the saved copy: the refused values never reached it.
    auto next = scenario::RunScript("wait 4\nremote\nquit\n", "", dir.path);
    auto remote = Answer(next, "remote");
    ASSERT_TRUE(remote.is_object()) << next.raw;
    EXPECT_EQ(remote["remote"]["CoinBoosterShuffle"], 10);
    EXPECT_EQ(remote["remote"]["CoinRefill"], 400);
    // Prices are refused one by one: this value came in the same answer and is kept, whereas a
    // deeply nested answer is dropped whole.
    EXPECT_EQ(remote["remote"]["ForceShowRewardBooster"], 0) << "a value in range is still taken";
}

TEST(HostileInput, ARedirectToAnotherHostIsNotFollowed) {
    scenario::TempDir dir("hostile-redirect");
    // The target holds a valid setting, so following the redirect would show as CoinRefill 7
    // instead of 400. It is named localhost, which counts as another host than the numeric address
    // the game was given.
    SettingsServer server(std::map<std::string, std::string>{{"/away", "redirect:/values"},
                                                             {"/values", R"({"CoinRefill": 7})"}});
    auto r = scenario::RunScript("wait 8\nremote\nquit\n", server.Arg("/away"), dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    auto remote = Answer(r, "remote");
    ASSERT_TRUE(remote.is_object()) << r.raw;
    EXPECT_EQ(remote["remote"]["CoinRefill"], 400);
    const std::string err = ReadAll(dir.path / "stderr.txt");
    EXPECT_NE(err.find("a redirect to http://localhost:"), std::string::npos) << err;
}

TEST(HostileInput, AHugeLevelFileOrANestedPrefabIsRefusedAndTheGameGoesOn) {
    scenario::TempDir dir("hostile-assets");
    const auto assets = dir.path / "assets";
    // 20,000 tiles on one spot, 1.6 MB: every pair overlaps, so building its board once cost
    // gigabytes of links.
    std::string level = R"({"BoardLayers": [{"LayerPosition": {"x": 0, "y": 0, "z": 0}, "CellPositions": [)";
    // The comma goes before every cell but the first, which keeps the list valid JSON. With 20,000
    // cells on one spot there are 199,990,000 overlapping pairs.
    for (int i = 0; i < 20000; ++i) level += std::string(i ? ", " : "") + R"({"x": 0.0, "y": 0.0, "z": 0.0})";
    level += "]}]}";
    Write(assets / "LevelData/Version_1/1.json", level);
    std::string prefab;
    // Each object opens inside the children list of the one before, and the second loop closes
    // them all, so the text is well formed and wrong in depth alone.
    for (int i = 0; i < 100000; ++i) prefab += R"({"children": [)";
    for (int i = 0; i < 100000; ++i) prefab += "]}";
    Write(assets / "Prefabs/UI_PopUp_Setting.json", prefab);

    auto r = scenario::RunScript("wait 8\nstate\nbutton OnButtonSetting\nwait 1\nstate\nquit\n",
                                 "--assets '" + assets.string() + "'", dir.path);
    ASSERT_EQ(r.exitCode, 0) << ReadAll(dir.path / "stderr.txt");
    // This is the state before the settings button is pressed. That the game also survives the
    // nested popup shows in the exit code and the message below.
    auto state = Answer(r, "scene");
    ASSERT_TRUE(state.is_object()) << r.raw;
    EXPECT_EQ(state["scene"], "MenuHome") << "the level that cannot be played sends the player home";
    const std::string err = ReadAll(dir.path / "stderr.txt");
    EXPECT_NE(err.find("LevelData/Version_1/1: " + std::to_string(level.size()) + " bytes, more than"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("UI_PopUp_Setting: nested deeper than"), std::string::npos) << err;
}

TEST(HostileInput, ASaveHeaderClaimingTenMillionIterationsIsRefusedAndKept) {
    scenario::TempDir dir("hostile-save");
    // "TSSV", version 1, 10,000,000 iterations, then salt, IV, a body and a tag of zeros.
    std::string crafted = "TSSV\x01";
    // Writes the count with the highest byte first: 10,000,000 is 0x00989680, so the bytes are 00
    // 98 96 80.
    for (int i = 0; i < 4; ++i) crafted += static_cast<char>((10'000'000u >> (24 - 8 * i)) & 0xff);
    // 64 zero bytes, which with the 9 bytes of header make a file of 73.
    crafted += std::string(16 + 12 + 20 + 16, '\0');
    Write(dir.path / "data/user_data", crafted);
    Write(dir.path / "data/RemoteConfigData", crafted);

    auto r = scenario::RunScript("wait 8\nprofile\nquit\n", "", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    EXPECT_EQ(Answer(r, "Coin")["Coin"], 100) << "a new record is started: " << r.raw;
    const std::string err = ReadAll(dir.path / "stderr.txt");
    EXPECT_NE(err.find("claims 10000000 key iterations"), std::string::npos) << err;
    // Nothing is lost: both files' bytes are still in the data folder, under some name.
    int kept = 0;
    // Files are matched by their whole content, so it does not matter whether one was renamed. The
    // two crafted files are identical, hence two matches are needed to show that both survived.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path / "data"))
        if (ReadAll(entry.path()) == crafted) ++kept;
    EXPECT_EQ(kept, 2);
}

// The home screen under remote settings that choose other level data and another tile
// set: it shows what the game loaded for them, as the level does.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "DriverRun.h"
#include "SettingsServer.h"

namespace {

using scenario::SettingsServer;

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// game is started on it.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Drops the answers to waits and buttons, so an index into the result counts state commands and
// not script lines.
std::vector<nlohmann::json> States(const scenario::RunResult& r) {
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers)
        if (a.contains("scene")) out.push_back(a);
    return out;
}

}  // namespace

TEST(HomeSettings, PlayButtonAndCollectionsFollowTheLevelDataAndTileSetOfTheRemoteSettings) {
    scenario::TempDir dir("homesettings");
    // Level data 2 makes level 1 hard; tile set 7 holds three collections (themes 1, 3, 5),
    // where the shipped default holds six.
    const std::filesystem::path assets = dir.path / "assets";
    // The number at the end of each file name is what the remote settings select: VersionLevelData
    // 2 picks this file and TileSetConfig 7 the one below. Changing one side alone would leave the
    // game on other data.
    Write(assets / "Database/LevelDifficultConfigDataModel_2.json",
          R"({"ListLevels": [{"Level": 1, "Difficulty": 1}, {"Level": 2, "Difficulty": 0}]})");
    Write(assets / "Database/ChestContentConfig/ChestContentConfigDataModel_7.json", R"({"ListChestContent": [
        {"CollectionDisplayName": "Sunny Orchard", "CollectionBackGroundColor": 0, "ListChestContentBlockSteps": [
            {"LevelCount": 1, "ThemeId": 1, "PointAmount": 1, "ListTile": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]},
            {"LevelCount": 4, "ThemeId": 0, "PointAmount": 2, "ListTile": [12, 13, 14, 15]}]},
        {"CollectionDisplayName": "Forest Trail", "CollectionBackGroundColor": 2, "ListChestContentBlockSteps": [
            {"LevelCount": 5, "ThemeId": 3, "PointAmount": 1, "ListTile": [26, 27, 28, 29]}]},
        {"CollectionDisplayName": "Starry Night", "CollectionBackGroundColor": 0, "ListChestContentBlockSteps": [
            {"LevelCount": 6, "ThemeId": 5, "PointAmount": 1, "ListTile": [40, 41, 42]}]}]})");
    // The server lives until the test ends, so both starts can fetch the same settings.
    SettingsServer server(
        std::map<std::string, std::string>{{"/settings", R"({"VersionLevelData": 2, "TileSetConfig": 7})"}});
    const std::string args = server.Arg("/settings") + " --seed 5 --assets '" + assets.string() + "'";

    // The first start goes straight into level 1; the second lands on the home screen.
    auto install = scenario::RunScript("wait 8\nquit\n", args, dir.path);
    ASSERT_EQ(install.exitCode, 0) << install.raw;
    auto r = scenario::RunScript("wait 8\nstate\nbutton OnButtonChangeTab 2\nwait 1\nstate\nremote\nquit\n",
                                 args, dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto states = States(r);
    ASSERT_EQ(states.size(), 2u) << r.raw;
    ASSERT_EQ(states[0]["scene"], "MenuHome") << states[0].dump();
    const nlohmann::json& remote = r.answers[r.answers.size() - 2]["remote"];
    // Asserted before the home screen is judged, so a failed fetch is reported as such and not as
    // a wrong button or collection.
    ASSERT_EQ(remote["VersionLevelData"], 2) << "the settings were taken: " << remote.dump();
    ASSERT_EQ(remote["TileSetConfig"], 7);

    EXPECT_EQ(states[0]["home"]["play_look"], "Hard") << "level 1 is hard in level data 2";
    nlohmann::json themes = nlohmann::json::array();
    for (const auto& card : states[1]["home"]["collection_themes"]) themes.push_back(card["theme"]);
    // The comparison covers order and count. The first collection also has a step with ThemeId 0,
    // which must not appear as a card: its steps 1 and 0 add just theme 1 to the list.
    EXPECT_EQ(themes, nlohmann::json::array({1, 3, 5})) << "the collections of tile set 7";
}

// The home's main tab as the player meets it: the picture of the current decorate map shows
// what was bought (also after a restart), each feature around it opens its own place, the
// features never overlap on phone and tablet screens, and their words fit in every language.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "Boxes.h"
#include "DriverRun.h"
#include "DriverSession.h"

namespace {
using json = nlohmann::json;
using scenario::Box;
using scenario::Inside;
using scenario::Overlap;

// Two levels above the test data, taken from the path text alone: /src/tests/data gives /src. The
// tests read the shipped assets from here to learn what the game should show.
const std::filesystem::path kSource = std::filesystem::path(TESSLY_TEST_DATA).parent_path().parent_path();
constexpr const char* kMain = "MenuHome/MenuHome/Tabs/TabMain/Layout/";

// Home from a level, through the settings' quit question.
constexpr const char* kQuitToHome =
    "button OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait 8\n";

// The picture each item of map 1 shows at each level, as the decorate data says.
std::map<int, std::vector<std::string>> PicturesOfMap1() {
    std::ifstream in(kSource / "assets" / "DecorateHome" / "Decorate_Map_1.json");
    // With exceptions off, a missing or broken file gives a discarded value that is not an object,
    // so the map comes back empty. Callers must check for that, or they would compare the home
    // screen with nothing.
    const json map = json::parse(in, nullptr, false);
    std::map<int, std::vector<std::string>> out;
    if (!map.is_object()) return out;
    // Levels are appended in file order, so the picture for level n ends up at index n - 1.
    // CheckPicture relies on that order.
    for (const auto& item : map["ListItemData"])
        for (const auto& level : item["ListLevelData"])
            out[item["ID"].get<int>()].push_back(level["StaticImage"].get<std::string>());
    return out;
}

// Checks the home's picture against the player's item levels; returns the bought items.
int CheckPicture(const json& home, const std::map<int, std::vector<std::string>>& pictures) {
    // The player's levels come from the decorate part of the state and the pictures from its scene
    // part, so the two are matched by item id and not by position.
    std::map<int, int> levels;
    for (const auto& item : home["decorate"]["items"])
        levels[item["id"].get<int>()] = item["level"].get<int>();
    // These are EXPECT checks because GoogleTest's ASSERT macros return without a value and cannot
    // be used in a function that returns int.
    EXPECT_EQ(home["scene"]["map"], 1) << home;
    EXPECT_EQ(home["scene"]["items"].size(), pictures.size()) << home;
    int bought = 0;
    for (const auto& item : home["scene"]["items"]) {
        // An id without an entry in the player's items reads as level 0 here, so it has to show
        // its empty spot like an item not yet bought.
        const int id = item["id"].get<int>(), level = levels[id];
        SCOPED_TRACE("item " + std::to_string(id) + " at level " + std::to_string(level));
        if (level == 0) {
            EXPECT_EQ(item["picture"], "");
            EXPECT_TRUE(item["empty"].get<bool>()) << "an item not bought shows its empty spot";
            continue;
        }
        ++bought;
        // Level 1 is index 0, level 2 is index 1. Using at() makes an unknown id or a level beyond
        // the data throw instead of reading past the end.
        EXPECT_EQ(item["picture"], pictures.at(id).at(std::size_t(level - 1)));
        EXPECT_FALSE(item["empty"].get<bool>());
    }
    return bought;
}

}  // namespace

// GoogleTest builds a new fixture for each test, while the runs inside one test share its folder.
// That sharing is what lets a later run stand for a restart with the same save.
class HomeScene : public ::testing::Test {
  protected:
    scenario::TempDir dir{"home-scene"};
};

TEST_F(HomeScene, TheMapPictureShowsTheBoughtLevelsAfterAPurchaseAndAfterARestart) {
    const auto pictures = PicturesOfMap1();
    ASSERT_FALSE(pictures.empty());
    scenario::RunScript("wait 8\nquit\n", "--seed 7", dir.path);  // the first start plays level 1
    auto r = scenario::RunScript(
        "wait 8\nstate\nbutton OnButtonDecorateScene\nwait 1\nstate\nbutton OnButtonBuy 0\nwait 3\n"
        "button OnButtonChangeTab 1\nwait 1\nstate\nquit\n",
        "--seed 7", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    // One answer per command: index 1 is the state before the purchase, 4 the state after the tap
    // on the picture, and 9 the state back on the main tab. The count is asserted first because
    // the fixed indexes depend on it.
    ASSERT_EQ(r.answers.size(), 11u) << r.raw;
    const json& fresh = r.answers[1]["home"];
    ASSERT_TRUE(fresh.contains("scene")) << "the main tab shows the map: " << fresh;
    EXPECT_EQ(CheckPicture(fresh, pictures), 0);
    // Tabs are numbered from the left-hand decorate tab: 0 is decorate, 1 the main tab and 2 the
    // collections.
    EXPECT_EQ(r.answers[4]["home"]["tab"], 0) << "a tap on the picture opens the decorate tab";
    EXPECT_EQ(CheckPicture(r.answers[9]["home"], pictures), 1) << "the purchase shows on the main tab";

    // A new process on the same folder knows of the purchase through saved data alone, so this
    // catches a level that was shown but not stored.
    auto again = scenario::RunScript("wait 8\nstate\nquit\n", "--seed 7", dir.path);
    ASSERT_EQ(again.answers.size(), 3u) << again.raw;
    EXPECT_EQ(CheckPicture(again.answers[1]["home"], pictures), 1) << "and after a restart";
}

TEST_F(HomeScene, ATapOnTheMapPictureReachesTheCardPastTheMapsOwnButtons) {
    // A map whose first item carries a button of its own, as a price button on the decorate tab.
    const std::string args = std::string("--seed 7 --assets '") + TESSLY_TEST_DATA + "/home_map_buttons'";
    scenario::RunScript("wait 8\nquit\n", args, dir.path);
    const std::string item = std::string(kMain) + "DecorateScene/Scene/Map_1/Item_101";
    auto r = scenario::RunScript("wait 8\nbounds " + item + "/BtnPrice\nbounds " + item + "\nquit\n", args,
                                 dir.path);
    ASSERT_EQ(r.answers.size(), 4u) << r.raw;
    // The default of true makes an answer without the field, such as an error, fail instead of
    // passing as hidden.
    EXPECT_FALSE(r.answers[1].value("active", true))
        << "the map's button is hidden on home: " << r.answers[1];
    // The rectangle holds x at 0 and 2 and y at 1 and 3, so a box of -100, 40, 60, 120 is touched
    // at -20 80. A touch goes by position, unlike the button command, so whatever lies on top at
    // that spot matters. The second run repeats the same arguments to keep the measured place
    // valid.
    const Box at = scenario::ReadBox(r.answers[2]["rect"]);
    auto tap = scenario::RunScript("wait 8\ntouch " + std::to_string((at[0] + at[2]) / 2) + " " +
                                       std::to_string((at[1] + at[3]) / 2) + "\nwait 1\nstate\nquit\n",
                                   args, dir.path);
    ASSERT_EQ(tap.answers.size(), 5u) << tap.raw;
    EXPECT_EQ(tap.answers[3]["home"]["tab"], 0) << "the tap on the item opens the decorate tab";
}

// The win needs decisions while the game runs, so this test talks to a live session instead of
// sending a finished script. It reads the counters before the win, then again in a second session
// on the same folder.
TEST_F(HomeScene, TheChestsCountTheLevelsWonTowardsTheirNextOpening) {
    // Tiny boards; a new player's first reward chest opens on the first win, later ones take longer.
    const std::vector<std::string> args = {"--seed", "5", "--assets",
                                           std::string(TESSLY_TEST_DATA) + "/boardscreen"};
    auto counts = [](scenario::DriverSession& game) {
        std::map<std::string, std::string> out;
        // The answer is kept in a variable because looping straight over a part of a temporary
        // would leave the loop reading a destroyed object.
        const json texts = game.Do("texts");
        for (const auto& t : texts["texts"]) {
            const std::string path = t["path"];
            for (const char* chest : {"BtnRewardChest", "BtnCollectionChest"})
                if (path.ends_with(std::string(chest) + "/Count/TxtCount")) out[chest] = t["text"];
        }
        return out;
    };
    // Declared outside the block so that it outlives the first session, which must end before
    // another one opens the same folder.
    std::map<std::string, std::string> before;
    {
        scenario::DriverSession game(dir.path, args);
        game.Do("wait 8");  // a first start goes straight into level 1
        for (const char* step : {"button OnButtonSetting", "button OnButtonHome", "button OnButtonQuit"})
            game.Do(step), game.Do("wait 1");
        // Together with the one second after the quit button this makes the eight seconds the
        // scripts allow for reaching home.
        game.Do("wait 7");
        before = counts(game);
        game.Do("button OnButtonPlay");
        game.Do("wait 4");
        scenario::PlayToTheEnd(game);
        bool next = false;
        // The chest claims appear one after another before Next is offered, so the loop polls and
        // claims whatever is shown. It gives up after 200 steps of 0.1 seconds, 20 seconds of
        // waiting, instead of hanging.
        for (int step = 0; step < 200 && !next; ++step) {
            const json r = game.Do("state")["result"];
            if (r.is_object() && r.contains("chest_claim") && r["chest_claim"].value("claim_shown", false))
                game.Do("button OnButtonClaim");
            else if (r.is_object())
                for (const auto& b : r["buttons"]) next |= b == "OnButtonNext";
            game.Do("wait 0.1");
        }
        ASSERT_TRUE(next) << "the win's board offers Next";
    }
    scenario::DriverSession game(dir.path, args);
    game.Do("wait 8");
    ASSERT_EQ(game.Do("state")["scene"], "MenuHome");
    const json profile = game.Do("profile");
    ASSERT_TRUE(profile["IsTakeFirstChest"].get<bool>()) << profile;
    EXPECT_EQ(before["BtnRewardChest"], "0/1");
    const auto after = counts(game);
    std::ifstream config(kSource / "assets" / "Database" / "ChestGiftConfigDataModel.json");
    const int period = json::parse(config, nullptr, false).value("GiftPeriod", -1);
    // The first chest needs one win, hence 0/1 before. Afterwards the total is the configured
    // period: a count of 1 with a period of 5 would read 1/5. Both numbers come from the profile
    // and the config, so retuning the period does not break the test.
    EXPECT_EQ(after.at("BtnRewardChest"),
              std::to_string(profile["ChestCoinCount"].get<int>()) + "/" + std::to_string(period))
        << "after the first chest, the later chests' period";
    EXPECT_NE(after.at("BtnCollectionChest"), before.at("BtnCollectionChest")) << "the win counts there too";
}

TEST_F(HomeScene, EachFeatureOpensItsOwnPlace) {
    // Level 20 is past the golden quest's first level, so its bar shows too.
    scenario::DriverSession game(dir.path, {"--seed", "7"});
    game.Do("wait 8");
    game.Do("start-level 20");
    game.Do("wait 2");
    for (const char* step : {"button OnButtonSetting", "button OnButtonHome", "button OnButtonQuit"})
        game.Do(step), game.Do("wait 1");
    game.Do("wait 7");
    ASSERT_EQ(game.Do("state")["scene"], "MenuHome");
    struct Case {
        const char* handler;
        json popups;  // the dialog it opens, or
        int tab;      // the tab it slides to
    };
    // A feature either opens a dialog and stays on tab 1 or slides to another tab with no dialog,
    // so both values are checked in each case.
    const Case cases[] = {
        {"OnButtonDecorateScene", json::array(), 0},
        {"OnButtonCollectionChest", json::array(), 2},
        {"OnButtonRewardChest", json::array({"UI_PopUp_Notification"}), 1},
        {"OnButtonGolden", json::array({"UI_PopUp_Golden"}), 1},
        {"OnButtonDaily", json::array({"UI_PopUp_DailyLevel"}), 1},
        {"OnButtonLuckyBoard", json::array({"UI_PopUp_LuckyBoard"}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        const json click = game.Do(std::string("button ") + c.handler);
        EXPECT_FALSE(click.contains("error")) << click;
        game.Do("wait 1");
        const json s = game.Do("state");
        EXPECT_EQ(s["popups"], c.popups);
        EXPECT_EQ(s["home"]["tab"], c.tab);
        // Undo whatever the case opened: the next handler has to start on the main tab without a
        // dialog, or its popups and tab would mix with this one's.
        if (!c.popups.empty()) game.Do("button OnButtonClosePopUp");
        if (c.tab != 1) game.Do("button OnButtonChangeTab 1");
        game.Do("wait 1");
    }
}

TEST_F(HomeScene, TheFeaturesDoNotOverlapAndTheirWordsFitInEveryLanguage) {
    const std::vector<std::string> parts = {std::string(kMain) + "DecorateScene",
                                            std::string(kMain) + "BtnDecorateSmall",
                                            std::string(kMain) + "BtnDaily",
                                            std::string(kMain) + "BtnLuckyBoard",
                                            std::string(kMain) + "BtnRewardChest",
                                            std::string(kMain) + "BtnCollectionChest",
                                            std::string(kMain) + "BtnPlay",
                                            "MenuHome/MenuHome/UserInformation/GoldenQuest",
                                            "MenuHome/MenuHome/UserInformation/BoxCoin",
                                            "MenuHome/MenuHome/TabBar/Bg"};
    for (const char* screen : {"1080x1920", "1080x2340", "1536x2048"}) {
        SCOPED_TRACE(screen);
        // Without the old save each screen size begins as a first start, so progress from the size
        // before cannot change the layout.
        std::filesystem::remove_all(dir.path / "data");
        std::string script = std::string("wait 8\nstart-level 20\nwait 2\n") + kQuitToHome;
        for (const std::string& p : parts) script += "bounds " + p + "\n";
        for (const char* language : {"en", "es", "pt_BR", "fr", "de", "it", "ru", "ja", "ko", "zh"})
            script += std::string("language ") + language + "\ntexts\n";
        script += "quit\n";
        auto r = scenario::RunScript(script, std::string("--seed 7 --screen ") + screen, dir.path);
        ASSERT_EQ(r.exitCode, 0) << r.raw;
        std::vector<Box> boxes;
        std::vector<json> texts;
        // Answers are sorted by the field they carry. They keep script order, so boxes[i] belongs
        // to parts[i], and the size check below guards that pairing.
        for (const auto& a : r.answers) {
            if (a.contains("extent")) boxes.push_back(scenario::ReadBox(a["extent"]));
            if (a.contains("texts")) texts.push_back(a);
        }
        ASSERT_EQ(boxes.size(), parts.size()) << r.raw;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // The same limits serve all three screens: layout units put x zero in the middle, and
            // 540 is half of 1080 even where the screen is 1536 pixels wide.
            EXPECT_GE(boxes[i][0], -540.0f) << parts[i] << " leaves the screen";
            EXPECT_LE(boxes[i][2], 540.0f) << parts[i] << " leaves the screen";
            // Starting at i + 1 compares each pair once, 45 pairs for the ten parts.
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << parts[i] << " overlaps " << parts[j];
        }
        ASSERT_EQ(texts.size(), 10u) << r.raw;
        for (const json& t : texts) {
            // The language changes within one run, so these counts also cover texts that were
            // already on screen in the language before.
            EXPECT_EQ(t["overflow"], 0) << t;
            EXPECT_EQ(t["missing"], 0) << t;
        }
    }
}

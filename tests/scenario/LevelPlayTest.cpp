// One attempt at a level through the driver: the first level's pointer, the booster tutorials
// as they unlock, a booster bought with coins, and a loss handed to the continue board.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "DriverRun.h"

namespace {

// The seed fixes how the tiles are dealt. The tests rely on that: they read a free cell in one run
// and tap the same cell number in a later run with the same arguments.
const std::string kSeed = "--seed 11";
const std::string kStart = "wait 8\n";  // a first start goes straight into level 1

// Removing the data folder makes the run a first start, which kStart needs in order to land in
// level 1. Nothing a previous run in the same directory saved is carried over.
scenario::RunResult RunFresh(const std::string& script, const std::string& args,
                             const scenario::TempDir& dir) {
    std::filesystem::remove_all(dir.path / "data");
    return scenario::RunScript(script, args, dir.path);
}

// The states of a run, in order.
std::vector<nlohmann::json> States(const scenario::RunResult& r) {
    // Only answers with a "scene" are kept, so an index into the result counts the script's
    // `state` commands and ignores the taps and waits between them.
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers)
        if (a.contains("scene")) out.push_back(a);
    return out;
}

// A free board tile of a state.
int FreeCell(const nlohmann::json& state) {
    // Takes the first tile in board order that is NORMAL. With no such tile the result is -1,
    // which is not a cell; tests assert on the cell they depend on before they build a script from
    // it.
    for (const auto& t : state["board"])
        if (t["tile_state"] == "NORMAL") return t["cell"].get<int>();
    return -1;
}

// True if the popup is among those showing, whatever else is open.
bool Shows(const nlohmann::json& state, const std::string& popup) {
    for (const auto& p : state["popups"])
        if (p == popup) return true;
    return false;
}

// The free cell of level 1 and of `level` on the board the seed deals.
std::pair<int, int> FreeCells(int level, const std::string& args, const scenario::TempDir& dir) {
    // This run exists only to read the two boards. The test's own RunFresh wipes its data again,
    // so looking ahead leaves no trace in the profile under test.
    auto r = RunFresh(kStart + "state\nstart-level " + std::to_string(level) + "\nstate\nquit\n", args, dir);
    auto states = States(r);
    // A run that broke off early gives the same -1 as a board without a free tile, so the caller's
    // assertion fails instead of an index running past the end.
    if (states.size() < 2) return {-1, -1};
    return {FreeCell(states[0]), FreeCell(states[1])};
}

// Reads the event log, one JSON object to a line. A file that cannot be opened gives an empty
// list, and a line that is not JSON becomes a discarded value because parsing is told not to
// throw.
std::vector<nlohmann::json> Events(const std::filesystem::path& data) {
    std::vector<nlohmann::json> out;
    std::ifstream in(data / "analytics_events.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}

// Strings come back without quotes and other values as their JSON text, so a number 20 reads as
// "20". An event without the parameter gives an empty string.
std::string Param(const nlohmann::json& event, const std::string& name) {
    for (const auto& p : event["params"])
        if (p["name"] == name)
            return p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump();
    return {};
}

}  // namespace

// SetUp runs a small probe before each test, so a driver that does not know the `booster` command
// leads to a skip and not to a row of failures.
class LevelPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        auto r = RunFresh("booster Undo\nquit\n", kSeed, dir);
        // Only a missing answer or an "unknown command" error skips the test. Any other error from
        // the probe, such as the booster being refused, still shows that the command exists.
        if (r.answers.empty() || r.answers[0].value("error", "").find("unknown command") != std::string::npos)
            GTEST_SKIP() << "this build's driver has no level-play commands";
    }
    // One directory is shared by the probe and all runs of a test; RunFresh clears its data
    // between them.
    scenario::TempDir dir{"levelplay"};
};

TEST_F(LevelPlay, FirstLevelPointsAtTilesUntilTheFirstTileMoves) {
    // The helper reads two levels, so level 1 is simply asked for twice and the second cell is
    // ignored.
    auto [cell1, unused] = FreeCells(1, kSeed, dir);
    ASSERT_GE(cell1, 0);
    auto r =
        RunFresh(kStart + "state\nprofile\ntap " + std::to_string(cell1) + "\nwait 1\nstate\nprofile\nquit\n",
                 kSeed, dir);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    auto states = States(r);
    ASSERT_EQ(states.size(), 2u) << r.raw;
    EXPECT_EQ(states[0]["tutorial"], "Tut_Gameplay");
    EXPECT_EQ(states[0]["tutorial_hand"], true);
    EXPECT_EQ(states[1]["tutorial_hand"], false) << "the first tile ends the pointer";
    // `profile` answers have no scene, so they are found by command position: wait 0, state 1,
    // profile 2, tap 3, wait 4, state 5, profile 6. A command added to the script shifts these
    // numbers.
    EXPECT_EQ(r.answers[2]["IsFinishTutGameplay"], false);
    EXPECT_EQ(r.answers[6]["IsFinishTutGameplay"], true);
    // Every booster waits for its tutorial.
    for (const auto& [name, b] : states[0]["booster_bar"].items()) EXPECT_EQ(b["mark"], "lock") << name;
}

TEST_F(LevelPlay, UndoTutorialGrantsThreeAndOpensItsPopupAfterTheFirstTile) {
    // The tap on cell1 ends level 1's own pointer before level 3 begins, so that the tutorial read
    // there is Undo's.
    auto [cell1, cell3] = FreeCells(3, kSeed, dir);
    ASSERT_GE(cell3, 0);
    // The four states are taken on entering level 3, then 0.6 s and 0.7 s after the tile is
    // tapped, and a second after the popup's button is pressed. The short gap between the middle
    // two pins down when the pointing begins.
    const std::string script = kStart + "tap " + std::to_string(cell1) +
                               "\nwait 1\nstart-level 3\nstate\ntap " + std::to_string(cell3) +
                               "\nwait 0.6\nstate\nwait 0.1\nstate\nwait 0.6\n" +
                               "button OnUseBooster\nwait 1\nstate\nquit\n";
    auto r = RunFresh(script, kSeed, dir);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    auto states = States(r);
    ASSERT_EQ(states.size(), 4u) << r.raw;
    EXPECT_EQ(states[0]["tutorial"], "Tut_BoosterUndo");
    EXPECT_EQ(states[0]["booster_bar"]["Undo"]["stock"], 3);
    EXPECT_EQ(states[0]["booster_bar"]["Undo"]["mark"], "stock");
    EXPECT_EQ(states[0]["booster_bar"]["Shuffle"]["mark"], "lock");
    EXPECT_FALSE(Shows(states[0], "UI_PopUp_TutorialBooster"));
    // Its veil comes with the tile (Undo cannot be used before it is explained); the light
    // and the text while the tile lands.
    EXPECT_TRUE(Shows(states[1], "UI_PopUp_TutorialBooster"));
    EXPECT_FALSE(states[1]["tutorial_popup"]["pointing"].get<bool>()) << "0.6 s after the tile: not yet";
    EXPECT_TRUE(states[2]["tutorial_popup"]["pointing"].get<bool>()) << "0.7 s after the tile";
    // The copy of the button in the popup uses the booster: the tile goes back to the board.
    EXPECT_FALSE(Shows(states[3], "UI_PopUp_TutorialBooster"));
    // Three were granted and one was used, which leaves 2; the popup's button spends stock like
    // the one in the bar.
    EXPECT_EQ(states[3]["booster_bar"]["Undo"]["stock"], 2);
    EXPECT_EQ(states[3]["holder"].size(), 0u);
}

TEST_F(LevelPlay, PopTutorialSendsTilesToTheHolderThenPointsAtPop) {
    auto [cell1, unused] = FreeCells(1, kSeed, dir);
    std::string script = kStart + "tap " + std::to_string(cell1) + "\nwait 1\n";
    // The earlier boosters are introduced at their own levels first, in booster order.
    for (int level : {3, 6, 9, 12}) script += "start-level " + std::to_string(level) + "\nstate\n";
    // States 0 to 3 come from levels 3, 6, 9 and 12. State 4 is level 15 on entry, state 5 is 1.1
    // s later and state 6 is 1.3 s after entry, so the last two lie on either side of the moment
    // the pointing starts.
    script += "start-level 15\nstate\nwait 1.1\nstate\nwait 0.2\nstate\nquit\n";
    auto r = RunFresh(script, kSeed, dir);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    auto states = States(r);
    ASSERT_EQ(states.size(), 7u) << r.raw;
    EXPECT_EQ(states[0]["tutorial"], "Tut_BoosterUndo");
    EXPECT_EQ(states[1]["tutorial"], "Tut_BoosterExtraSlot");
    EXPECT_TRUE(Shows(states[1], "UI_PopUp_TutorialBooster")) << "ExtraSlot's popup opens at once";
    EXPECT_EQ(states[2]["tutorial"], "Tut_BoosterShuffle");
    EXPECT_EQ(states[3]["tutorial"], "Tut_BoosterAutoSelect");
    const auto& pop = states[4];
    EXPECT_EQ(pop["tutorial"], "Tut_BoosterPop");
    EXPECT_EQ(pop["booster_bar"]["Pop"]["stock"], 3);
    EXPECT_FALSE(states[5]["tutorial_popup"]["pointing"].get<bool>());
    EXPECT_EQ(states[5]["holder"].size(), 3u) << "three tiles flew into the holder by themselves";
    EXPECT_TRUE(states[6]["tutorial_popup"]["pointing"].get<bool>()) << "1.2 s later the popup points at Pop";
}

TEST_F(LevelPlay, BoosterBoughtWithCoinsWhenNoAdvertisementIsForced) {
    // The same asset folder goes to the run that reads the cells and to the run that plays,
    // because both must see the same board.
    const std::string args = kSeed + " --assets '" + TESSLY_TEST_DATA + "/levelplay'";
    auto [cell1, cell5] = FreeCells(5, args, dir);
    ASSERT_GE(cell5, 0);
    std::string script = kStart + "tap " + std::to_string(cell1) + "\nwait 1\nstart-level 3\nstart-level 5\n";
    // Undo puts the tile back, so the same cell can be tapped in every round. Three rounds use up
    // the granted stock; before the fourth a state is taken to see the button show a price.
    for (int i = 0; i < 4; ++i) {
        if (i == 3) script += "state\n";
        script += "tap " + std::to_string(cell5) + "\nwait 0.7\nbooster Undo\nwait 0.8\n";
    }
    script += "analytics_flush\nstate\nquit\n";
    auto r = RunFresh(script, args, dir);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    std::vector<nlohmann::json> presses;
    // The key is matched exactly, so `state` answers, which have "booster_bar", are not taken for
    // presses.
    for (const auto& a : r.answers)
        if (a.contains("booster")) presses.push_back(a);
    ASSERT_EQ(presses.size(), 4u) << r.raw;
    // The stock before the first three presses is 3, 2 and 1, so the fourth finds none.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(presses[i]["stock_before"], 3 - i) << "press " << i;
    auto states = States(r);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["booster_bar"]["Undo"]["mark"], "price");
    EXPECT_EQ(presses[3]["coin_before"], 100);
    EXPECT_EQ(presses[3]["coin"], 80) << "the fourth Undo is paid with 20 coins";
    EXPECT_EQ(presses[3]["stock"], 0);
    EXPECT_EQ(states[1]["holder"].size(), 0u);

    // The last use's events, in order.
    std::vector<std::string> names;
    // Other events are dropped, and a spend is recorded together with the name of what was spent,
    // since a booster and coins share one event name. The flush at the end of the script comes
    // before the file is read here.
    for (const auto& e : Events(dir.path / "data")) {
        const std::string name = e.value("name", "");
        if (name == "spend_virtual_currency") names.push_back(name + ":" + Param(e, "virtual_currency_name"));
        if (name == "booster_undo_use" || name == "coin_booster_undo") names.push_back(name);
    }
    // Needed before stepping back four places from the end, which would be out of range on a
    // shorter list.
    ASSERT_GE(names.size(), 4u);
    const std::vector<std::string> last(names.end() - 4, names.end());
    EXPECT_EQ(last, (std::vector<std::string>{"spend_virtual_currency:booster_undo", "booster_undo_use",
                                              "spend_virtual_currency:coin", "coin_booster_undo"}));
    EXPECT_EQ(std::count(names.begin(), names.end(), "coin_booster_undo"), 1) << "stock pays the first three";
}

TEST_F(LevelPlay, ALossOpensTheContinueBoardAndPlayingOnMakesRoom) {
    const std::string args = kSeed + " --assets '" + TESSLY_TEST_DATA + "/boardscreen'";
    // A first run reads level 2's board so that the losing taps can be chosen from it; the second
    // run deals the same board from the same arguments.
    auto read = RunFresh(kStart + "start-level 2\nstate\nquit\n", args, dir);
    auto first = States(read);
    ASSERT_EQ(first.size(), 1u) << read.raw;
    std::map<int, std::vector<int>> byPicture;
    for (const auto& t : first[0]["board"]) byPicture[t["tile"].get<int>()].push_back(t["cell"].get<int>());
    // Two of each of three pictures and one of a fourth: seven tiles and no triple.
    std::vector<int> taps;
    int groups = 0;
    for (const auto& [picture, cells] : byPicture) {
        // The first three pictures give two cells each, which makes 6, and the fourth gives one,
        // which makes 7. The size check then keeps later pictures from adding more. Each of the
        // first three must have at least two cells on the board.
        for (int i = 0; i < (groups < 3 ? 2 : 1) && taps.size() < 7; ++i) taps.push_back(cells[i]);
        ++groups;
    }
    // Seven tiles fill the holder exactly; with fewer there would be no loss to test.
    ASSERT_EQ(taps.size(), 7u);
    std::string script = kStart + "start-level 2\n";
    for (int cell : taps) script += "tap " + std::to_string(cell) + "\nwait 0.1\n";
    // Playing on is paid for with an advertisement, so it has to be closed before the state is
    // read.
    script += "wait 1.5\nstate\nbutton OnButtonPlayOn\nwait 0.5\nad-close\nwait 1\nstate\n";
    // The first three holder tiles (a twin and the first of the next twins) went to the pop
    // area; tapped back, they fill the holder again without a triple.
    for (int i = 0; i < 3; ++i) script += "tap " + std::to_string(taps[i]) + "\nwait 0.2\n";
    // Four tiles stayed in the holder and three come back, so it is full with seven again and the
    // level is lost a second time.
    script += "wait 1.5\nstate\nbutton OnButtonPlayOn\nquit\n";
    auto r = RunFresh(script, args, dir);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    auto states = States(r);
    ASSERT_EQ(states.size(), 3u) << r.raw;
    EXPECT_EQ(states[0]["game_state"], "GameOver");
    EXPECT_EQ(states[0]["holder"].size(), 7u);
    EXPECT_EQ(states[1]["game_state"], "Playing") << r.raw;
    EXPECT_EQ(states[1]["holder"].size(), 4u) << "three tiles left the holder for the pop area";
    EXPECT_EQ(states[1]["level"], 2);
    EXPECT_EQ(states[2]["game_state"], "GameOver") << "a second loss";
    EXPECT_EQ(states[2]["holder"].size(), 7u);
    const auto& playOnAgain = r.answers[r.answers.size() - 2];  // the last is quit's
    EXPECT_TRUE(playOnAgain.contains("clicked")) << "the continue board is offered again: " << playOnAgain;
}

TEST_F(LevelPlay, ExtraSlotPressedWhileTheBoardIsBusyKeepsItsButton) {
    auto [cell1, unused] = FreeCells(1, kSeed, dir);
    std::string script = kStart + "tap " + std::to_string(cell1) + "\nwait 1\n";
    // Passing through levels 3 and 6 introduces Undo and ExtraSlot, so ExtraSlot has its stock of
    // three by the time Shuffle's tutorial opens at level 9.
    for (int level : {3, 6, 9}) script += "start-level " + std::to_string(level) + "\n";
    // Shuffle's tutorial: its copy in the popup starts a shuffle, and the board is Waiting.
    script += "wait 1\nbutton OnUseBooster\nwait 0.2\nstate\nbooster ExtraSlot\nwait 0.5\nstate\n";
    // After a further 1.5 s the shuffle is over and the same press is repeated. This time it must
    // work: stock goes from 3 to 2 and the slots from 7 to 8.
    script += "wait 1.5\nbooster ExtraSlot\nwait 0.6\nstate\nquit\n";
    auto r = RunFresh(script, kSeed, dir);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    auto states = States(r);
    ASSERT_EQ(states.size(), 3u) << r.raw;
    // Confirms that the first press really fell in the busy time; otherwise the unchanged stock
    // below would prove nothing.
    EXPECT_EQ(states[0]["game_state"], "Waiting");
    EXPECT_EQ(states[1]["booster_bar"]["ExtraSlot"]["stock"], 3) << "nothing spent while the board is busy";
    EXPECT_EQ(states[1]["slots"], 7);
    EXPECT_FALSE(states[1]["booster_bar"]["ExtraSlot"]["spent"]);
    EXPECT_EQ(states[2]["booster_bar"]["ExtraSlot"]["stock"], 2) << "the button is still there to press";
    EXPECT_EQ(states[2]["slots"], 8);
    EXPECT_TRUE(states[2]["booster_bar"]["ExtraSlot"]["spent"]) << "used, the button stays in the bar, faded";
}

// The level screen's look through the driver: the background of each stretch of levels,
// the holder's slots and its warning, one dialog at a time, and when result buttons answer.
#include <gtest/gtest.h>

#include <map>

#include "DriverRun.h"
#include "DriverSession.h"

namespace {

// Keeps the answers to `state`, known by their "scene", in script order. The tests index this list
// by the order of their `state` commands.
std::vector<nlohmann::json> States(const scenario::RunResult& r) {
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers)
        if (a.contains("scene")) out.push_back(a);
    return out;
}

}  // namespace

// Each test has its own directory. Tests that need a second start, or a first start for each case,
// arrange that themselves within it.
class Look : public ::testing::Test {
  protected:
    scenario::TempDir dir{"look"};
};

TEST_F(Look, EachStretchOfLevelsHasItsOwnBackground) {
    // Levels 25 and 26 stand on either side of a change of background, and 101 shows that the
    // first background comes round again after the others.
    const std::vector<std::pair<int, std::string>> cases = {
        {9, "bg_theme_1"},     {25, "bg_theme_1"},    {26, "bg_theme_1_s1"},
        {60, "bg_theme_1_s2"}, {99, "bg_theme_1_s3"}, {101, "bg_theme_1"},
    };
    std::string script = "wait 4\n";
    // One run visits every level and takes one state in each, so state i belongs to case i.
    for (const auto& [level, _] : cases)
        script += "start-level " + std::to_string(level) + "\nwait 4\nstate\n";
    auto states = States(scenario::RunScript(script + "quit\n", "--seed 3", dir.path));
    ASSERT_EQ(states.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(states[i]["scene"], "MainGame") << states[i];
        EXPECT_EQ(states[i]["level"], cases[i].first);
        EXPECT_EQ(states[i]["theme"]["background"], "Textures/Backgrounds/" + cases[i].second)
            << "level " << cases[i].first;
    }
}

TEST_F(Look, HolderDrawsItsSlotsWarnsAtTheLastAndGrowsWithTheExtraSlot) {
    // Level 9 with seed 7 deals these free cells; none three of a picture.
    std::string script = "wait 4\nstart-level 9\nwait 3\nstate\n";
    // The wait after each tap lets the tile land before the next one goes. Five tiles in seven
    // slots leave two free, which must not warn yet.
    for (int cell : {33, 34, 35, 36, 37}) script += "tap " + std::to_string(cell) + "\nwait 0.7\n";
    // The sixth tap is followed by only 0.1 s, so the state catches the warning while the tile has
    // barely left the board. The extra slot then gets 0.8 s to settle before `board-check` looks
    // at where the tiles stand.
    script += "state\ntap 38\nwait 0.1\nstate\nboard-booster extraslot\nwait 0.8\nstate\nboard-check\nquit\n";
    auto r = scenario::RunScript(script, "--seed 7", dir.path);
    auto states = States(r);
    ASSERT_EQ(states.size(), 4u) << r.raw;
    // Picks the holder's drawn side from the state with that index, as distinct from "holder",
    // which lists the tiles in it.
    const auto view = [&](int i) { return states[i]["holder_view"]; };
    EXPECT_EQ(view(0)["wells"], 7) << "every slot is drawn on an empty holder";
    EXPECT_FALSE(view(0)["warning"]);
    ASSERT_EQ(states[1]["holder"].size(), 5u) << r.raw;
    EXPECT_FALSE(view(1)["warning"]) << "two slots left";
    ASSERT_EQ(states[2]["holder"].size(), 6u);
    EXPECT_TRUE(view(2)["warning"]) << "one slot left, from the tap on";
    EXPECT_EQ(states[3]["slots"], 8);
    EXPECT_EQ(view(3)["wells"], 8);
    EXPECT_GT(view(3)["width"].get<float>(), view(0)["width"].get<float>()) << "the frame grows";
    EXPECT_FALSE(view(3)["warning"]) << "two slots left again";
    // The last answer belongs to `quit`, so the one before it is `board-check`.
    EXPECT_TRUE(r.answers[r.answers.size() - 2].value("ok", false))
        << "tiles slid to the re-centred slots: " << r.answers[r.answers.size() - 2];
}

TEST_F(Look, ADialogOpenedOverAnotherCoversItUntilItCloses) {
    struct Case {
        const char* name;
        std::string open;         // the script that opens the lower dialog and leaves it showing
        const char* under;        // the lower dialog
        const char* over;         // the dialog opened from it
        const char* opener;       // its button in the lower dialog
        const char* lowerButton;  // another button of the lower dialog
    };
    // Both cases go through the same steps and differ only in how the lower dialog is reached. The
    // second has to start level 60 and quit it to get home, since the calendar is opened from
    // there.
    const std::vector<Case> cases = {
        {"quit over settings", "wait 8\nbutton OnButtonSetting\nwait 0.6\n", "UI_PopUp_Setting",
         "UI_PopUp_QuitQuestion", "OnButtonHome", "OnButtonSound"},
        {"video offer over the calendar",
         "wait 8\nstart-level 60\nwait 4\nbutton OnButtonSetting\nwait 0.5\nbutton OnButtonHome\nwait 0.5\n"
         "button OnButtonQuit\nwait 6\nbutton OnButtonDaily\nwait 1\ndaily-pick 3\nwait 0.3\n",
         "UI_PopUp_DailyLevel", "UI_PopUp_Play_Daily_Ads", "OnButtonPlay", "OnButtonNextMonth"},
    };
    for (const Case& c : cases) {
        // Both opening scripts expect a first start, so what the previous case saved must go.
        std::filesystem::remove_all(dir.path / "data");
        // The three states show the lower dialog alone, the upper one over it, and the lower one
        // again. Between the last two, a button of the covered dialog is pressed first and the
        // upper dialog is closed after it.
        const std::string script = c.open + "state\nbutton " + c.opener + "\nwait 0.6\nstate\nbutton " +
                                   c.lowerButton + "\nbutton OnButtonClosePopUp\nwait 0.5\nstate\nquit\n";
        auto r = scenario::RunScript(script, "--seed 7 --now 2027-01-10T09:00:00Z", dir.path);
        auto states = States(r);
        ASSERT_EQ(states.size(), 3u) << c.name << r.raw;
        const nlohmann::json none = nlohmann::json::array();
        EXPECT_EQ(states[0]["popups"], nlohmann::json::array({c.under})) << c.name;
        EXPECT_EQ(states[1]["popups"], nlohmann::json::array({c.over})) << c.name << ": one dialog at a time";
        EXPECT_EQ(states[1]["popups_covered"], nlohmann::json::array({c.under})) << c.name;
        // Counted from the end: quit is 1, state 2, wait 3, the close press 4 and the press on the
        // covered dialog 5. Counting this way is independent of how long the opening script is.
        const auto& pressUnder = r.answers[r.answers.size() - 5];
        EXPECT_TRUE(pressUnder.contains("error"))
            << c.name << ": the covered dialog takes no press " << pressUnder;
        EXPECT_EQ(states[2]["popups"], nlohmann::json::array({c.under}))
            << c.name << ": back when the top closes";
        EXPECT_EQ(states[2]["popups_covered"], none) << c.name;
    }
}

TEST_F(Look, EachResultDialogAnswersWithinASecondAndAHalfOfAppearing) {
    // An open session is used instead of a finished script because each next command depends on
    // the state just read.
    scenario::DriverSession game(dir.path, {"--seed", "11", "--now", "2027-01-10T09:00:00Z", "--assets",
                                            std::string(TESSLY_TEST_DATA) + "/boardscreen"});
    game.Do("wait 8");
    for (int level = 1; level <= 2; ++level) {
        PlayToTheEnd(game);
        // Each dialog in turn (the result, the chest screens over it, the result again) is
        // timed from when it shows to when its button answers.
        std::string shown;  // "result" or "claim"
        double since = 0;
        bool next = false;
        // Each step waits 0.1 s, so a level gets about 20 seconds to offer its buttons before the
        // test gives up.
        for (int step = 0; step < 200 && !next; ++step) {
            const nlohmann::json s = game.Do("state");
            ASSERT_TRUE(s.is_object());
            const double now = s["time"].get<double>();
            const nlohmann::json& r = s["result"];
            // No result dialog is up yet, so there is nothing to time.
            if (!r.is_object()) {
                game.Do("wait 0.1");
                continue;
            }
            const std::string dialog = r.contains("chest_claim") ? "claim" : "result";
            // The clock restarts only when the kind of dialog changes. If the result shows at
            // 10.0, a chest screen at 11.2 and the result again at 13.0, each is timed from its
            // own start and not from 10.0.
            if (dialog != shown) shown = dialog, since = now;
            bool answers = false;
            if (dialog == "claim") {
                answers = r["chest_claim"].value("claim_shown", false);
            } else {
                // Either button is enough for the result to count as answering.
                for (const auto& b : r["buttons"]) answers |= b == "OnButtonNext" || b == "OnButtonHome";
            }
            if (answers) {
                EXPECT_LE(now - since, 1.5) << "level " << level << ", the " << dialog << " dialog";
                if (dialog == "claim") {
                    // Claiming does not end the loop, because the result or another chest screen
                    // comes next and is timed too.
                    game.Do("button OnButtonClaim");
                } else {
                    next = true;
                }
            }
            game.Do("wait 0.1");
        }
        ASSERT_TRUE(next) << "level " << level << " never offered its buttons";
        game.Do("button OnButtonNext");
        game.Do("wait 4");
    }
}

TEST_F(Look, ATapSkipsTheChestOpeningWithoutPressingTheButtonBeneath) {
    scenario::DriverSession game(dir.path, {"--seed", "11", "--now", "2027-01-10T09:00:00Z", "--assets",
                                            std::string(TESSLY_TEST_DATA) + "/boardscreen"});
    game.Do("wait 8");
    PlayToTheEnd(game);  // the first win opens the reward chest
    nlohmann::json claim;
    // Short steps of 0.05 s are needed to catch the chest screen early, before its claim button
    // has come up by itself.
    for (int step = 0; step < 60 && claim.is_null(); ++step) {
        const nlohmann::json s = game.Do("state");
        if (s["result"].is_object() && s["result"].contains("chest_claim"))
            claim = s["result"]["chest_claim"];
        if (claim.is_null()) game.Do("wait 0.05");
    }
    ASSERT_FALSE(claim.is_null()) << "no chest screen";
    // The default is true so that a missing field fails here instead of passing for a chest still
    // opening. The later check uses false for the same reason.
    ASSERT_FALSE(claim.value("claim_shown", true)) << "caught while the chest opens";
    game.Do("touch 0 -730");  // where the claim button will stand
    game.Do("wait 0.05");
    const nlohmann::json after = game.Do("state");
    EXPECT_TRUE(after["result"]["chest_claim"].value("claim_shown", false)) << "the opening was skipped";
    EXPECT_EQ(after["popups"], nlohmann::json::array({"UI_ChestClaimScreen"})) << "and nothing was claimed";
}

TEST_F(Look, TheBoardTakesTapsBeforeTheCurtainHasFullyOpened) {
    {
        // A complete first run comes before the real one, and its session ends with this block, so
        // that the next session can open the same directory and start at home.
        scenario::DriverSession first(dir.path, {"--seed", "7"});
        first.Do("wait 8");  // a first start plays level 1; the next one starts at home
        first.Do("quit");
    }
    scenario::DriverSession game(dir.path, {"--seed", "7"});
    game.Do("wait 8");
    ASSERT_TRUE(game.Do("button OnButtonPlay").contains("clicked"));
    nlohmann::json s;
    // Looks every 0.05 s, for about 5 seconds, to stop near the beginning of the opening. The tap
    // a second later only means something if the curtain is caught early.
    for (int step = 0; step < 100; ++step) {
        s = game.Do("state");
        if (s["scene"] == "MainGame" && s["curtain"] == "opening") break;
        game.Do("wait 0.05");
    }
    // The loop may also end by running out of steps; s then holds the last state seen, and this
    // fails.
    ASSERT_EQ(s["curtain"], "opening");
    int cell = -1;
    // There is no early exit, so the last NORMAL tile on the board is the one tapped.
    for (const auto& t : s["board"])
        if (t["tile_state"] == "NORMAL") cell = t["cell"].get<int>();
    ASSERT_GE(cell, 0);
    game.Do("wait 1.0");
    const nlohmann::json tap = game.Do("tap " + std::to_string(cell));
    EXPECT_TRUE(tap.value("ok", false)) << "a second into the opening: " << tap;
    // Read after the tap to confirm its premise: had the curtain already finished, an accepted tap
    // would show nothing.
    EXPECT_EQ(game.Do("state")["curtain"], "opening") << "the curtain is still on its way";
}

// The result dialog is laid out for what it shows: while the reward and the chests' cards
// celebrate, its panel ends just under the cards (no empty half waiting for buttons); once
// the buttons come, it has grown to hold them all.
TEST_F(Look, TheResultPanelEndsUnderWhatItShowsAndGrowsToHoldTheButtons) {
    const std::string dialog = "MainGame/MainGame/Boards/BoardResultSlot/BoardResult/Content/";
    // One automatic selection and the time for its tiles to clear. Three of these finish the first
    // level, which the GameOver check below confirms.
    const std::string clear = "board-booster autoselect\nwait 1.5\n";
    // The first pair of boxes is measured 0.7 s after the last clear, while the cards are
    // celebrated. The second pair follows the chest's claim, when the buttons have come.
    auto r = scenario::RunScript("wait 4\n" + clear + clear + clear + "wait 0.7\nbounds " + dialog +
                                     "Panel\nbounds " + dialog +
                                     "ChestPanel\nstate\nwait 2.5\nbutton OnButtonClaim\n"
                                     "wait 1.5\nbounds " +
                                     dialog + "Panel\nbounds " + dialog + "BtnHome\nstate\nquit\n",
                                 "--seed 7", dir.path);
    std::vector<nlohmann::json> boxes, states;
    // In script order the boxes are the panel, the chest cards, the panel again and the Home
    // button.
    for (const auto& a : r.answers) {
        if (a.contains("rect")) boxes.push_back(a["rect"]);
        if (a.contains("scene")) states.push_back(a);
    }
    ASSERT_EQ(boxes.size(), 4u) << r.raw;
    ASSERT_EQ(states.size(), 2u) << r.raw;
    ASSERT_EQ(states[0]["game_state"], "GameOver") << states[0];
    EXPECT_TRUE(states[0]["result"]["buttons"].empty()) << states[0]["result"];
    // A rect holds left, bottom, right and top with y growing upwards, so index 1 is the lower
    // edge and a smaller value lies further down.
    const float panelBottom = boxes[0][1].get<float>(), cardsBottom = boxes[1][1].get<float>();
    EXPECT_LT(panelBottom, cardsBottom) << "the panel holds the cards";
    // With the cards ending at -200, the panel's lower edge would have to lie between -280 and
    // -200.
    EXPECT_GT(panelBottom, cardsBottom - 80) << "and ends just under them";
    EXPECT_FALSE(states[1]["result"]["buttons"].empty()) << states[1]["result"];
    // Equal edges are allowed here: the panel may end exactly where the button does, but not above
    // it.
    EXPECT_LE(boxes[2][1].get<float>(), boxes[3][1].get<float>()) << "the grown panel holds the Home button";
}

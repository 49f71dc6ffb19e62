// The game in every shipped language: the main screens and dialogs opened through the driver,
// every shown text checked to fit its box and to be drawn with glyphs a font really has; the
// system language's pick, and the settings' language choice that is kept and redraws at once.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "DriverRun.h"
#include "DriverSession.h"

namespace {
using json = nlohmann::json;

// Node path of the settings dialog. The `bounds` commands below append a child to it, such as
// /BtnLanguage/Label, so a renamed node has to be changed here and in those suffixes.
constexpr const char* kSettings = "UI_PopUpCanvas/Parent/UI_PopUp_Setting";
// Each code goes to the driver's `language` command as it stands, is compared with the language
// the driver reports back, and becomes part of a directory name. A language that is not listed
// here is not checked by the sweep below.
const std::vector<std::string> kLanguages{"en", "es", "pt_BR", "fr", "de", "it", "ru", "ja", "ko", "zh"};

// The directory serves the two tests about choosing a language. The sweep over all languages makes
// its own directory for each one instead.
class Languages : public ::testing::Test {
  protected:
    scenario::TempDir dir{"languages"};
};

// Checks the texts shown now and says which screen they belong to.
void CheckScreen(scenario::DriverSession& game, const std::string& language, const std::string& screen,
                 int& screens) {
    // The assertions in this helper return only from the helper, not from the test that called it.
    // The caller then goes on, but the screen is not counted, so its final count fails as well.
    const json t = game.Do("texts");
    ASSERT_TRUE(t.value("ok", false)) << t;
    ASSERT_EQ(t["language"], language);
    // Without this check a screen that reports no texts at all would pass, because the loop below
    // would have nothing to look at.
    EXPECT_FALSE(t["texts"].empty()) << screen;
    for (const auto& text : t["texts"]) {
        EXPECT_TRUE(text["fits"].get<bool>()) << language << " " << screen << ": " << text;
        EXPECT_FALSE(text.contains("missing")) << language << " " << screen << ": " << text;
    }
    // Reached only when the answer was good and in the right language. A text that does not fit is
    // reported but still counts the screen.
    ++screens;
}

// Presses a button and gives its dialog a second to open. True means only that the press brought
// no error; what is then on screen is left to the CheckScreen that follows.
bool Opened(scenario::DriverSession& game, const std::string& handler) {
    const json r = game.Do("button " + handler);
    game.Do("wait 1");
    return !r.contains("error");
}

TEST_F(Languages, EveryScreenFitsItsTextsAndHasEveryGlyphInEveryLanguage) {
    for (const std::string& language : kLanguages) {
        SCOPED_TRACE(language);
        // A new directory for each language makes every pass a first start, which the step into
        // level 1 below depends on. Progress kept from the language before would change the
        // opening screen.
        scenario::TempDir run{"languages-" + language};
        scenario::DriverSession game(run.path, {"--seed", "11", "--now", "2027-01-10T09:00:00Z", "--assets",
                                                std::string(TESSLY_TEST_DATA) + "/boardscreen"});
        // The language is set before the long wait, so the first level already comes up in it.
        ASSERT_EQ(game.Do("language " + language)["language"], language);
        game.Do("wait 8");  // a first start goes straight into level 1
        int screens = 0;
        CheckScreen(game, language, "level", screens);
        ASSERT_TRUE(Opened(game, "OnButtonSetting"));
        CheckScreen(game, language, "level settings", screens);
        ASSERT_TRUE(Opened(game, "OnButtonHome"));
        CheckScreen(game, language, "quit question", screens);
        game.Do("button OnButtonQuit");
        game.Do("wait 6");
        // Stops here if quitting did not lead home, since the buttons pressed next belong to the
        // home screen.
        ASSERT_EQ(game.Do("state")["scene"], "MenuHome");
        CheckScreen(game, language, "home", screens);
        for (const char* dialog :
             {"OnButtonSetting", "OnButtonDaily", "OnButtonLuckyBoard", "OnButtonCoin"}) {
            ASSERT_TRUE(Opened(game, dialog)) << dialog;
            CheckScreen(game, language, dialog, screens);
            if (std::string(dialog) == "OnButtonSetting") {  // the longest text: the privacy notice
                ASSERT_TRUE(Opened(game, "OnButtonPolicy"));
                CheckScreen(game, language, "privacy notice", screens);
                // Closes only the privacy notice. The settings dialog is still open beneath it and
                // is closed by the same press after this block.
                game.Do("button OnButtonClosePopUp");
                game.Do("wait 1");
            }
            game.Do("button OnButtonClosePopUp");
            game.Do("wait 1");
        }
        // out of lives: the refill dialog (each level quit costs a life)
        bool refill = false;
        // The number of lives is not assumed: each pass presses Play and, if a level opened
        // instead of the refill dialog, quits it and tries again, eight times at most.
        for (int tries = 0; tries < 8 && !refill; ++tries) {
            game.Do("button OnButtonPlay");
            game.Do("wait 4");
            // The whole list is compared, so the refill dialog must be the only popup showing.
            refill = game.Do("state")["popups"] == json::array({"UI_PopUp_LifeRefill"});
            if (refill) break;
            game.Do("button OnButtonSetting");
            game.Do("wait 0.6");
            game.Do("button OnButtonHome");
            game.Do("wait 0.6");
            game.Do("button OnButtonQuit");
            game.Do("wait 6");
        }
        ASSERT_TRUE(refill);
        CheckScreen(game, language, "life refill", screens);
        game.Do("button OnButtonClosePopUp");
        game.Do("wait 1");
        ASSERT_TRUE(Opened(game, "OnButtonChangeTab 2"));
        CheckScreen(game, language, "collection", screens);
        // a won level and its result dialog
        game.Do("start-level 1");
        const json start = game.Do("state");
        // Cells are grouped by picture so that equal tiles are tapped one after another. If
        // picture 4 lay on cells 2, 7 and 9, those three would go to the holder together and clear
        // as a triple, instead of filling it with mixed tiles.
        std::map<int, std::vector<int>> byPicture;
        for (const auto& t : start["board"]) byPicture[t["tile"].get<int>()].push_back(t["cell"].get<int>());
        for (const auto& [picture, cells] : byPicture)
            for (int cell : cells) game.Do("tap " + std::to_string(cell)), game.Do("wait 0.1");
        json s;
        // The result board appears some time after the last tile, so it is polled for up to 4
        // seconds (40 waits of 0.1) and not expected at one fixed moment.
        for (int i = 0; i < 40; ++i) {
            game.Do("wait 0.1");
            s = game.Do("state");
            if (s["result"].is_object() && s["result"].value("board", "") == "result") break;
        }
        ASSERT_EQ(s["result"].value("board", ""), "result") << s["result"];
        game.Do("wait 1.5");
        CheckScreen(game, language, "result", screens);
        // Level, its settings, quit question and home make 4; four dialogs and the privacy notice
        // make 9; life refill, collection and result make 12. A new CheckScreen call above must
        // raise this number.
        EXPECT_EQ(screens, 12);
    }
}

TEST_F(Languages, TheSystemLanguagePicksTheTable) {
    // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so they are emptied; otherwise
    // the settings of the machine running the test could decide the language.
    const auto r =
        scenario::RunScript("wait 8\nbutton OnButtonSetting\nwait 1\nbounds " + std::string(kSettings) +
                                "/BtnLanguage/Label\nbounds " + kSettings + "/Header/TxtTitle\nquit\n",
                            "", dir.path, "export LANGUAGE= LC_ALL= LC_MESSAGES= LANG=pt_BR.UTF-8;");
    std::vector<std::string> shown;
    // The two `bounds` answers carry a text and arrive in script order: the language button's
    // label first, then the dialog's title.
    for (const auto& a : r.answers)
        if (a.contains("text")) shown.push_back(a["text"]);
    EXPECT_EQ(shown, (std::vector<std::string>{"Português (Brasil)", "Configurações"})) << r.raw;
}

TEST_F(Languages, TheSettingsChoiceRedrawsAtOnceAndIsKept) {
    {
        // The inner block ends this session before the second one opens the same directory.
        scenario::DriverSession game(dir.path, {"--seed", "11"});
        game.Do("language en");
        game.Do("wait 8");
        game.Do("button OnButtonSetting");
        game.Do("wait 1");
        EXPECT_EQ(game.Do("bounds " + std::string(kSettings) + "/BtnLanguage/Label")["text"], "English");
        game.Do("button OnButtonLanguage");  // English → Español
        EXPECT_EQ(game.Do("bounds " + std::string(kSettings) + "/BtnLanguage/Label")["text"], "Español");
        EXPECT_EQ(game.Do("bounds " + std::string(kSettings) + "/Header/TxtTitle")["text"], "Ajustes");
        EXPECT_EQ(game.Do("bounds MainGame/Overlay/TopBar/LevelBox/LevelLabel")["text"],
                  "Nivel 1");  // the level screen behind follows
        game.Do("background");
    }
    // No `language` command is given this time, so the Spanish title has to come from what the
    // first session left in dir.path.
    scenario::DriverSession again(dir.path, {"--seed", "11"});
    again.Do("wait 8");
    again.Do("button OnButtonSetting");
    again.Do("wait 1");
    EXPECT_EQ(again.Do("bounds " + std::string(kSettings) + "/Header/TxtTitle")["text"], "Ajustes")
        << "the choice is kept over the system language";
}

}  // namespace

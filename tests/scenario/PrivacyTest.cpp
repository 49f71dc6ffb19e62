// The settings popup's Privacy Policy button on the home screen: with no policy address the
// notice shipped with the game opens and reads whole on phone and tablet screens; with an
// address the browser is asked for it instead.
#include <gtest/gtest.h>

#include <array>

#include "Boxes.h"
#include "DriverRun.h"

namespace {

using scenario::Box;
using scenario::Inside;
using scenario::Overlap;

const std::string kNotice = "UI_PopUpCanvas/Parent/UI_PopUp_Privacy/";  // + a part, or the dialog itself

// Home (the first start plays level 1), the settings popup, then its policy button.
scenario::RunResult PressPolicy(const std::string& args, const std::string& after,
                                const scenario::TempDir& dir) {
    std::filesystem::remove_all(dir.path / "data");
    scenario::RunScript("wait 8\nquit\n", args, dir.path);
    return scenario::RunScript(
        "wait 8\nbutton OnButtonSetting\nwait 1\nbutton OnButtonPolicy\nwait 1\nstate\n" + after + "quit\n",
        args, dir.path);
}

nlohmann::json FirstState(const scenario::RunResult& r) {
    for (const auto& a : r.answers)
        if (a.contains("scene")) return a;
    return {};
}

bool Shows(const nlohmann::json& state, const std::string& popup) {
    for (const auto& p : state["popups"])
        if (p == popup) return true;
    return false;
}

}  // namespace

class Privacy : public ::testing::Test {
  protected:
    scenario::TempDir dir{"privacy"};
};

TEST_F(Privacy, WithoutAnAddressTheShippedNoticeOpensAndFitsOnScreen) {
    const struct {
        const char* screen;
        float halfHeight;  // of the design canvas, 1080 wide
    } screens[] = {{"1080x1920", 960}, {"1536x2048", 720}};
    for (const auto& c : screens) {
        SCOPED_TRACE(c.screen);
        std::string after;
        for (const char* part : {"", "Panel", "TxtNotice", "BtnOk"})
            after += "bounds " + kNotice + part + "\n";
        auto r = PressPolicy(std::string("--screen ") + c.screen, after, dir);
        for (const auto& a : r.answers) ASSERT_FALSE(a.contains("error")) << a << "\n" << r.raw;
        const auto state = FirstState(r);
        ASSERT_TRUE(Shows(state, "UI_PopUp_Privacy")) << state["popups"];
        EXPECT_TRUE(state["browser"].empty()) << state["browser"];
        ASSERT_EQ(r.answers.size(), 11u) << r.raw;
        const auto &popup = r.answers[6], &panel = r.answers[7], &notice = r.answers[8], &ok = r.answers[9];
        EXPECT_GT(notice["text"].get<std::string>().size(), 200u) << "the notice has its words: " << notice;
        const Box text = scenario::ReadBox(notice["content"]);
        EXPECT_TRUE(Inside(text, scenario::ReadBox(notice["rect"]))) << notice;
        EXPECT_TRUE(Inside(text, scenario::ReadBox(panel["rect"]))) << notice << panel;
        EXPECT_LT(scenario::ReadBox(ok["rect"])[3], text[1]) << "the OK button sits below the text: " << ok;
        const Box all = scenario::ReadBox(popup["extent"]);
        EXPECT_TRUE(all[3] <= c.halfHeight && all[1] >= -c.halfHeight)
            << "the dialog stays on screen: " << popup;
    }
}

TEST_F(Privacy, WithAnAddressTheBrowserIsAskedForIt) {
    auto r = PressPolicy(std::string("--assets '") + TESSLY_TEST_DATA + "/privacy_address'", "", dir);
    const auto state = FirstState(r);
    ASSERT_FALSE(state.is_null()) << r.raw;
    EXPECT_EQ(state["browser"], nlohmann::json::array({"https://example.org/tessly-privacy"}));
    EXPECT_FALSE(Shows(state, "UI_PopUp_Privacy"));
}

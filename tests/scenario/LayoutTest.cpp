// Screens laid out as the player sees them, checked through node bounds on the canvas: the
// decorate completion dialog shows the finished map large and keeps its text clear of the
// picture and its Claim button, and a tall level sits between the top bar and the holder on
// phone and tablet screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Boxes.h"
#include "DriverRun.h"

namespace {

using scenario::Box;
using scenario::Inside;
using scenario::Overlap;

scenario::RunResult RunFresh(const std::string& script, const std::string& args,
                             const scenario::TempDir& dir) {
    std::filesystem::remove_all(dir.path / "data");
    return scenario::RunScript(script, args, dir.path);
}

// The answers of the `bounds` commands, in order.
std::vector<nlohmann::json> Bounds(const scenario::RunResult& r) {
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers) {
        if (a.contains("error")) ADD_FAILURE() << a << "\n" << r.raw;
        if (a.contains("rect")) out.push_back(a);
    }
    return out;
}

}  // namespace

class Layout : public ::testing::Test {
  protected:
    scenario::TempDir dir{"layout"};
};

TEST_F(Layout, DecorateCompletionTextClearsItsPictureAndClaimButton) {
    // A first map of one item any balance pays for (an upgrade always costs one point, so
    // the balance may run below zero): three upgrades finish it.
    const std::string args = std::string("--assets '") + TESSLY_TEST_DATA + "/decorate_one_item'";
    RunFresh("wait 8\nquit\n", args, dir);  // the first start plays level 1; the next opens home
    const std::string popup = "UI_PopUpCanvas/Parent/UI_PopUp_Decorate_Completed/";
    std::string script = "wait 8\nbutton OnButtonDecorateSmall\nwait 1\n";
    for (int i = 0; i < 3; ++i) script += "button OnButtonBuy 0\nwait 3\n";
    script += "state\n";
    for (const char* part : {"Panel", "TxtDescription", "ImgMap", "BtnClaim"})
        script += "bounds " + popup + part + "\n";
    script += "quit\n";
    auto r = scenario::RunScript(script, args, dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    ASSERT_GE(r.answers.size(), 1u);
    auto b = Bounds(r);
    ASSERT_EQ(b.size(), 4u) << r.raw;
    const Box panel = scenario::ReadBox(b[0]["rect"]), text = scenario::ReadBox(b[1]["content"]), picture = scenario::ReadBox(b[2]["rect"]),
              claim = scenario::ReadBox(b[3]["rect"]);
    EXPECT_TRUE(b[2]["active"]) << "the finished map's picture is shown";
    // The square picture is drawn at the box's smaller side.
    EXPECT_GE(std::min(picture[2] - picture[0], picture[3] - picture[1]), 500.0f)
        << "and large enough to look at: " << scenario::ShowBox(picture);
    EXPECT_TRUE(Inside(panel, {-540, -960, 540, 960})) << "the dialog fits the canvas: " << scenario::ShowBox(panel);
    EXPECT_TRUE(Inside(text, scenario::ReadBox(b[1]["rect"]))) << "the text fits its box: " << scenario::ShowBox(text);
    EXPECT_FALSE(Overlap(text, picture)) << "text " << scenario::ShowBox(text) << " under picture " << scenario::ShowBox(picture);
    EXPECT_FALSE(Overlap(text, claim)) << "text " << scenario::ShowBox(text) << " under Claim " << scenario::ShowBox(claim);
    EXPECT_TRUE(Inside(text, panel) && Inside(claim, panel)) << "panel " << scenario::ShowBox(panel);
}

TEST_F(Layout, TallLevelSitsBetweenTheTopBarAndTheHolder) {
    for (const char* screen : {"1080x1920", "1536x2048", "1668x2388"}) {
        SCOPED_TRACE(screen);
        auto r = RunFresh(
            "wait 8\nstart-level 30\nwait 3\nbounds MainGame/Board/BoardGame/BoardItem\n"
            "bounds MainGame/Overlay/TopBar\nbounds MainGame/Board/Bottom/HolderBoard\nquit\n",
            std::string("--screen ") + screen, dir);
        auto b = Bounds(r);
        ASSERT_EQ(b.size(), 3u) << r.raw;
        ASSERT_TRUE(b[0]["extent"].is_array()) << "the level has tiles: " << r.raw;
        const Box tiles = scenario::ReadBox(b[0]["extent"]), bar = scenario::ReadBox(b[1]["rect"]), holder = scenario::ReadBox(b[2]["rect"]);
        EXPECT_LT(tiles[3], bar[1]) << "tiles " << scenario::ShowBox(tiles) << " reach under the top bar " << scenario::ShowBox(bar);
        EXPECT_GT(tiles[1], holder[3])
            << "tiles " << scenario::ShowBox(tiles) << " reach into the holder " << scenario::ShowBox(holder);
    }
}

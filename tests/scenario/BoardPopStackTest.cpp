// A tile laid on a pop stack covers the tile under it from the moment it is popped, also
// when the tile under it is itself still on its way to the stack.
#include <gtest/gtest.h>

#include "DriverRun.h"

namespace {

using nlohmann::json;

const std::string kBoardScreen = std::string(TESSLY_TEST_DATA) + "/boardscreen";

const json* Cell(const json& state, int cell) {
    for (const auto& t : state["board"])
        if (t["cell"] == cell) return &t;
    return nullptr;
}

}  // namespace

// Two pops in quick succession put cell 1 on cell 0 in pop slot 0; cell 0 lands first. Until
// cell 1 lands on it, cell 0 must stay covered: tapping it would take it from under cell 1.
TEST(BoardPopStack, ATileLandingUnderAPoppedTileInFlightIsCovered) {
    scenario::TempDir dir{"boardpopstack"};
    auto r = scenario::RunScript(
        "wait 8\nstart-level 1\ntap 0\nwait 0.05\nboard-booster pop\nwait 0.1\ntap 1\nwait 0.05\n"
        "board-booster pop\nwait 0.4\nstate\ntap 0\nwait 1\nstate\nboard-check\nquit\n",
        "--seed 11 --check-board --assets '" + kBoardScreen + "'", dir.path);
    ASSERT_EQ(r.answers.size(), 16u) << r.raw;
    const json& landed = r.answers[10];
    ASSERT_EQ(landed["pop"][0].size(), 2u) << landed["pop"];
    ASSERT_EQ(landed["pop"][0][1]["cell"], 1);
    ASSERT_EQ((*Cell(landed, 1))["tile_state"], "MOVING") << "cell 1 is still on its way";
    const json* under = Cell(landed, 0);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ((*under)["tile_state"], "SHADOWNED");
    EXPECT_EQ((*under)["free"], false);

    EXPECT_NE(r.answers[11].value("tile_state", ""), "MOVING") << "the covered tile is not taken";
    const json& after = r.answers[13];
    ASSERT_EQ(after["pop"][0].size(), 2u) << after["pop"];
    EXPECT_EQ((*Cell(after, 0))["tile_state"], "SHADOWNED");
    EXPECT_EQ((*Cell(after, 1))["free"], true) << "the top of the stack can be taken";
    EXPECT_FALSE(r.answers[14].contains("problems")) << r.answers[14];
}

// The decorate tab as the player meets it: on every map, at every upgrade level, each price
// button sits beside or under its item and covers no item; buying an upgrade is a moment (the
// new look pops past its size, glints fly, the upgrade sound plays under the sound switch).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Boxes.h"
#include "DriverRun.h"

namespace {

using scenario::Box;
using scenario::Inside;
using scenario::Overlap;

const std::string kTab = "MenuHome/Tabs/TabDecorate/";
constexpr int kMaps = 14, kItems = 5;

// A first start plays level 1; the runs after it open the home screen.
scenario::RunResult RunAtHome(const std::string& script, const scenario::TempDir& dir) {
    std::filesystem::remove_all(dir.path / "data");
    scenario::RunScript("wait 8\nquit\n", "", dir.path);
    return scenario::RunScript("wait 8\n" + script + "quit\n", "", dir.path);
}

std::vector<nlohmann::json> Answers(const scenario::RunResult& r, const char* key) {
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers) {
        if (a.contains("error")) ADD_FAILURE() << a;
        if (a.contains(key)) out.push_back(a);
    }
    return out;
}

}  // namespace

class Decorate : public ::testing::Test {
  protected:
    scenario::TempDir dir{"decorate"};
};

TEST_F(Decorate, PriceButtonsSitBesideOrUnderTheirItemsOnEveryMapAtEveryLevel) {
    // For each map and level: the map's frame, then per item its picture (its silhouette
    // before the first upgrade) and its price button.
    std::string script = "button OnButtonChangeTab 0\nwait 1.5\n";
    for (int map = 1; map <= kMaps; ++map)
        for (int level = 0; level < 3; ++level) {
            const std::string m = kTab + "MapParent/Map_" + std::to_string(map) + "/";
            script += "decorate-map " + std::to_string(map) + " " + std::to_string(level) + "\nwait 0.7\n";
            script += "bounds " + m + "Island\n";
            for (int k = 1; k <= kItems; ++k)
                script += "bounds " + m + "Item_" + std::to_string(map * 100 + k) +
                          (level ? "/Anim\n" : "/Empty\n");
            for (int k = 0; k < kItems; ++k)
                script += "bounds " + kTab + "UpgradeButtons/BtnUpgrade_" + std::to_string(k) + "\n";
        }
    auto r = RunAtHome(script, dir);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto b = Answers(r, "rect");
    constexpr std::size_t kPer = 1 + 2 * kItems;
    ASSERT_EQ(b.size(), std::size_t(kMaps * 3) * kPer) << r.raw.substr(0, 2000);
    for (int map = 1; map <= kMaps; ++map)
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE("map " + std::to_string(map) + ", items at level " + std::to_string(level));
            const std::size_t at = std::size_t((map - 1) * 3 + level) * kPer;
            const Box frame = scenario::ReadBox(b[at]["rect"]);
            std::vector<Box> items, buttons;
            for (int k = 0; k < kItems; ++k) {
                const auto& item = b[at + 1 + std::size_t(k)];
                EXPECT_TRUE(item["active"]) << "item " << k + 1 << " is shown: " << item["path"];
                items.push_back(scenario::ReadBox(item["rect"]));
                const auto& button = b[at + 1 + kItems + std::size_t(k)];
                EXPECT_TRUE(button["active"]) << "button " << k << " is shown";
                buttons.push_back(scenario::ReadBox(button["rect"]));
            }
            for (int k = 0; k < kItems; ++k) {
                EXPECT_TRUE(Inside(buttons[k], frame))
                    << "button " << k << " " << scenario::ShowBox(buttons[k]) << " leaves the map";
                for (int j = 0; j < kItems; ++j)
                    EXPECT_FALSE(Overlap(buttons[k], items[j]))
                        << "button " << k << " " << scenario::ShowBox(buttons[k]) << " over item " << j + 1 << " "
                        << scenario::ShowBox(items[j]);
                for (int j = k + 1; j < kItems; ++j)
                    EXPECT_FALSE(Overlap(buttons[k], buttons[j]))
                        << "buttons " << k << " and " << j << " overlap";
            }
        }
}

TEST_F(Decorate, AnUpgradePopsSparklesAndSoundsUnderTheSoundSwitch) {
    // The house of the first map, bought twice: once with sound on, once with it off; the
    // state just before the tap, during the moment and after it.
    const std::string buy = "state\nbutton OnButtonBuy 1\nwait 0.35\nstate\nwait 2\nstate\n";
    auto r = RunAtHome(
        "points 9\nbutton OnButtonChangeTab 0\nwait 2.5\n" + buy +
            "button OnButtonSetting\nwait 1\nbutton OnButtonSound\nbutton OnButtonClosePopUp\nwait 1\n" + buy,
        dir);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto s = Answers(r, "scene");
    ASSERT_EQ(s.size(), 6u) << r.raw;
    auto house = [](const nlohmann::json& state) { return state["home"]["decorate"]["items"][1]; };
    auto upgradeSounds = [](const nlohmann::json& state) {
        const auto& recent = state["audio"]["recent"];
        return std::count(recent.begin(), recent.end(), "event:/SFX/dh_item_upgrade");
    };
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n ? "sound off" : "sound on");
        const nlohmann::json &before = s[3 * n], &during = s[3 * n + 1], &after = s[3 * n + 2];
        const std::string picture = "DecorateHome/Art/map_1_item_2_" + std::to_string(n + 1);
        const nlohmann::json item = house(during), settled = house(after);
        EXPECT_EQ(item["level"], n + 1);
        EXPECT_EQ(item["picture"], picture) << "the new look shows as it pops";
        EXPECT_GT(item["scale"].get<float>(), 1.1f) << "it pops past its size";
        EXPECT_GE(item["sparkles"].get<int>(), 6) << "glints fly out";
        EXPECT_TRUE(item["upgrading"]);
        EXPECT_EQ(settled["picture"], picture);
        EXPECT_FALSE(settled["upgrading"]) << "the moment is over";
        EXPECT_EQ(settled["sparkles"], 0);
        EXPECT_NEAR(settled["scale"].get<float>(), 1.0f, 0.05f) << "it settles at its size";
        EXPECT_EQ(during["audio"]["sound"], n == 0);
        EXPECT_EQ(upgradeSounds(during) - upgradeSounds(before), n == 0 ? 1 : 0) << during["audio"];
    }
    EXPECT_EQ(s[4]["audio"]["effects"], s[3]["audio"]["effects"]) << "nothing sounds with sound off";
}

// What the real game writes to its analytics log over two launches: the start-up events
// with the device's running count, the first level's start, and leaving it through the
// settings popup's quit question as a failed level.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DriverRun.h"

namespace {

std::vector<nlohmann::json> Events(const std::filesystem::path& data) {
    std::vector<nlohmann::json> out;
    std::ifstream in(data / "analytics_events.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}

std::string Param(const nlohmann::json& event, const std::string& name) {
    if (!event.contains("params")) return "<none>";
    for (const auto& p : event["params"])
        if (p["name"] == name)
            return p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump();
    return "<none>";
}

int Count(const std::vector<nlohmann::json>& events, const std::string& name) {
    int n = 0;
    for (const auto& e : events)
        if (e.value("name", "") == name) ++n;
    return n;
}

const nlohmann::json* Nth(const std::vector<nlohmann::json>& events, const std::string& name, int nth) {
    for (const auto& e : events)
        if (e.value("name", "") == name && nth-- == 0) return &e;
    return nullptr;
}

struct Expect {
    std::string name;
    int nth;  // 0 = the first one in the log
    std::string param;
    std::string value;
};

}  // namespace

TEST(Events, TwoLaunchesLogStartUpLevelStartAndAQuitLevel) {
    scenario::TempDir dir("events");
    // First launch: straight into level 1, then home through settings and the quit question.
    const std::string first =
        "wait 8\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonHome\nwait 0.6\nbutton OnButtonQuit\nwait "
        "4\n"
        "analytics_flush\nquit\n";
    auto r1 = scenario::RunScript(first, "--seed 3", dir.path);
    ASSERT_EQ(r1.exitCode, 0) << r1.raw;
    for (const auto& a : r1.answers) ASSERT_FALSE(a.contains("error")) << a.dump();
    // Second launch: the home screen.
    auto r2 = scenario::RunScript("wait 10\nanalytics_flush\nquit\n", "--seed 3", dir.path);
    ASSERT_EQ(r2.exitCode, 0) << r2.raw;

    const auto events = Events(dir.path / "data");
    ASSERT_FALSE(events.empty()) << "no analytics log in the data folder";
    const std::vector<Expect> expected = {
        {"game_open", 0, "accumulated_count", "0"},
        {"game_open", 1, "accumulated_count", "1"},
        {"level_start", 0, "level", "1"},
        {"level_fail", 0, "level", "1"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name + " #" + std::to_string(e.nth));
        const nlohmann::json* got = Nth(events, e.name, e.nth);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(Param(*got, e.param), e.value) << got->dump();
    }
    EXPECT_EQ(Count(events, "first_game_open"), 1) << "only the very first launch";
    EXPECT_EQ(Count(events, "game_open"), 2);
    EXPECT_EQ(Count(events, "level_fail"), 1);
    EXPECT_EQ(Count(events, "checkpoint_01"), 0) << "quitting level 1 completes nothing";
}

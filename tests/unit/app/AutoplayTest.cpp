// The reference player plays a short run through the whole game in this process: it
// must finish every attempt, and the saved record must agree with its summary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/driver/ScriptDriver.h"
#include "engine/EngineCore.h"

using namespace Brivane::Tessly;

namespace {
std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("tessly-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

CommandLine Headless(const std::filesystem::path& data) {
    CommandLine c;
    c.headless = true;
    c.dataDir = data;
    c.seed = 7;
    return c;
}

nlohmann::json LastLine(const std::string& text) {
    std::istringstream in(text);
    nlohmann::json last;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) last = nlohmann::json::parse(line, nullptr, false);
    return last;
}
}  // namespace

TEST(Autoplay, TenLevelsEndWithTheRecordMatchingTheSummary) {
    const auto dir = FreshDir("autoplay");
    AutoplaySummary sum;
    std::ostringstream out;
    {
        Game game(Headless(dir));
        std::string error;
        ASSERT_TRUE(game.Init(&error)) << error;
        ASSERT_TRUE(RunAutoplay(game, 10, out, &sum)) << sum.error << "\n" << out.str();
    }
    if (std::getenv("TESSLY_AUTOPLAY_LOG")) std::fputs(out.str().c_str(), stdout);
    EXPECT_EQ(sum.levels, 10);
    EXPECT_EQ(sum.won + sum.lost, 10);
    EXPECT_GT(sum.won, 0);
    EXPECT_GT(sum.simulatedSeconds, 0);
    EXPECT_GT(sum.peakMemoryKb, 0);
    const nlohmann::json summary = LastLine(out.str());
    EXPECT_EQ(summary["autoplay"], "summary");
    EXPECT_EQ(summary["won"], sum.won);

    // A new start on the same folder loads what the run saved.
    {
        Game again(Headless(dir));
        std::string error;
        ASSERT_TRUE(again.Init(&error)) << error;
        again.GetEngine().Step(0);
        const nlohmann::json profile = again.Driver().Execute("profile");
        EXPECT_EQ(profile["Level"], sum.level) << profile.dump();
        EXPECT_EQ(profile["Coin"], sum.coin) << profile.dump();
    }  // the game's writes end before its folder goes
    std::filesystem::remove_all(dir);
}

// The game's command line: options for the window, the headless driver, the player's
// data folder, extra asset folders, the random seed, the wall clock and the screen.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"

namespace Brivane::Tessly {

struct CommandLine {
    bool headless = false;
    std::string script;  // file, or "-" for standard input
    std::filesystem::path dataDir;
    std::vector<std::filesystem::path> assets;
    std::optional<std::uint64_t> seed;
    std::optional<engine::WallClock::TimePoint> now;
    int screenWidth = 1080, screenHeight = 1920;
    int windowWidth = 540, windowHeight = 960;
    std::string analyticsUrl;     // a collector for analytics events (empty: JSON lines in the data folder)
    std::string remoteConfigUrl;  // the remote settings service (empty: the settings file's address)
    std::string cloudUrl;         // the cloud save service (empty: TESSLY_CLOUD_URL, else Settings/Cloud)
    int autoplay = 0;             // > 0: the reference player plays this many levels, headless
    bool checkBoard = false;      // check the board's screen against its model after every operation
    int level = 0;                // > 0: this level starts once start-up is over (trying a level)
    bool help = false, version = false;

    // Parses argv; on error returns nullopt and sets *error.
    static std::optional<CommandLine> Parse(int argc, const char* const* argv, std::string* error);
    static const char* Usage();
    // $XDG_DATA_HOME/tessly, or ~/.local/share/tessly.
    static std::filesystem::path DefaultDataDir();
};

}  // namespace Brivane::Tessly

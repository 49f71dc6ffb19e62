// Loading and checking the save storage settings.
#include "engine/storage/SaveSettings.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

// Turns settings text into checked settings, or logs the reason under the name in `what` and gives
// nothing. FromFile only loads the bytes and passes them on here, so both routes apply the same
// checks.
std::optional<SaveSettings> SaveSettings::FromText(std::string_view text, std::string_view what) {
    auto parsed = ReadRecord<SaveSettings>(text, what);
    if (!parsed) {
        Log::Error("[SaveSettings] " + parsed.Error());
        return std::nullopt;
    }
    const SaveSettings& settings = parsed.Value();
    if (settings.password.empty()) {
        Log::Error(std::string("[SaveSettings] ").append(what) + ": 'password' is missing or empty");
        return std::nullopt;
    }
    // The password is known to be non-empty by now, so only a range can fail: `iterations` 0 is
    // refused, while `maxIterations` 0 is allowed.
    if (!settings.Valid()) {
        Log::Error(std::string("[SaveSettings] ").append(what) + ": 'iterations' must be between 1 and " +
                   std::to_string(kMaxIterations) + " and 'maxIterations' between 0 and " +
                   std::to_string(kMaxIterations) + ", are " + std::to_string(settings.iterations) + " and " +
                   std::to_string(settings.maxIterations));
        return std::nullopt;
    }
    return settings;
}

// An empty file still reaches FromText; only a failed open is reported here.
std::optional<SaveSettings> SaveSettings::FromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("[SaveSettings] cannot read save storage settings '" + path.string() + "'");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(text.str(), path.string());
}

}  // namespace engine

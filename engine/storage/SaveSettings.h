// Settings of the encrypted save storage: the password its keys are derived from and the
// key-derivation work factor. They come from a settings asset, never from code.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/JsonRecord.h"

namespace engine {

struct SaveSettings {
    // Upper bound on the work factor, also applied to the figure stored in a save file, so a
    // damaged file cannot make a load spin for minutes.
    static constexpr int kMaxIterations = 10'000'000;

    std::string password;
    int iterations = 100000;
    // The most iterations a file's header may claim (0: `iterations`), so files sealed by an
    // earlier build with a higher work factor still open. A header claiming more is refused
    // before any key is derived: a damaged or crafted file must not cost seconds to reject.
    int maxIterations = 0;

    ENGINE_RECORD(SaveSettings, password, iterations, maxIterations)

    // A non-empty password, 1..kMaxIterations iterations and 0..kMaxIterations maxIterations.
    bool Valid() const {
        return !password.empty() && iterations >= 1 && iterations <= kMaxIterations && maxIterations >= 0 &&
               maxIterations <= kMaxIterations;
    }
    // The range of iterations a file may claim: 1 to this.
    int ReadableIterations() const { return maxIterations > iterations ? maxIterations : iterations; }

    // Reads {"password": "...", "iterations": N}. A missing, unparsable or invalid file logs a
    // clear error and gives nothing; the caller decides what to do without settings.
    static std::optional<SaveSettings> FromFile(const std::filesystem::path& path);
    // The same from text already loaded (for example through the resource loader).
    static std::optional<SaveSettings> FromText(std::string_view text, std::string_view what);
};

}  // namespace engine

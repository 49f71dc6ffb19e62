// Loading the game databases, with their version choices and fallbacks.
#include "config/GameDatabase.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Brivane::Tessly {
namespace {

// Turns text resources into typed records, falling back to defaults so that callers get a record
// even when the text is absent or damaged. LoadDatabase does the shared work: it fetches the text,
// parses it, and marks the result as coming from an asset only when both succeed. The named
// loaders choose the path; those for chest content and level difficulty also handle absent text in
// their own way. Nothing is cached here, so a repeated call asks the loader again.
constexpr std::string_view kTag = "[GameDatabase] ";

// Empty text counts as blank too, since the search finds nothing in it either.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Parses `text` into a record; the error text when it does not read.
template <class T>
std::optional<std::string> ParseRecord(const std::string& text, const std::string& path, T& out) {
    // On failure `out` is left untouched; it is assigned only after the whole text has parsed.
    auto parsed = engine::ReadRecord<T>(text, path);
    if (!parsed) return parsed.Error();
    out = std::move(parsed).Value();
    return std::nullopt;
}

template <class T>
LoadedDatabase<T> Fail(LoadedDatabase<T> result, std::string message) {
    // Path needs no reset here, because LoadDatabase fills it only after a successful parse.
    result.Record = T{};
    result.FromAsset = false;
    result.Message = std::move(message);
    engine::Log::Warning(std::string(kTag) + result.Message);
    return result;
}

}  // namespace

std::string GameDatabasePaths::ChestContentSet(int number) {
    return "Database/ChestContentConfig/ChestContentConfigDataModel_" + std::to_string(number);
}
std::string GameDatabasePaths::ConfigPath(int version) {
    return "LuckyBoardConfigDataModel_" + std::to_string(version);
}
std::string GameDatabasePaths::LuckyBoard(int version) {
    return std::string(LUCKYBOARD_FOLDER_DATA_PATH) + "/" + ConfigPath(version);
}
std::string GameDatabasePaths::LevelDifficultConfig(int version) {
    return "Database/LevelDifficultConfigDataModel_" + std::to_string(version);
}

template <class T>
LoadedDatabase<T> LoadDatabase(const TextLoader& loader, const std::string& path) {
    LoadedDatabase<T> result;
    // Calling an empty std::function would throw, so an empty loader is treated like a missing
    // resource.
    std::optional<std::string> text = loader ? loader(path) : std::nullopt;
    if (!text) return Fail(std::move(result), path + " is missing; using defaults");
    if (auto error = ParseRecord(*text, path, result.Record)) {
        return Fail(std::move(result), *error + "; using defaults");
    }
    result.Path = path;
    result.FromAsset = true;
    return result;
}

// The template's body is in this source file, so other files can link only against the types
// listed here; a new record type needs its own line.
template LoadedDatabase<ChestGiftDataModel> LoadDatabase(const TextLoader&, const std::string&);
template LoadedDatabase<GoldenTileQuestConfigDataModel> LoadDatabase(const TextLoader&, const std::string&);
template LoadedDatabase<SurpriseGiftConfigDataModel> LoadDatabase(const TextLoader&, const std::string&);
template LoadedDatabase<ChestContentConfigDataModel> LoadDatabase(const TextLoader&, const std::string&);
template LoadedDatabase<LuckyBoardConfig> LoadDatabase(const TextLoader&, const std::string&);
template LoadedDatabase<ListLevelDifficultConfig> LoadDatabase(const TextLoader&, const std::string&);

LoadedDatabase<ChestGiftDataModel> LoadChestGiftConfig(const TextLoader& loader) {
    return LoadDatabase<ChestGiftDataModel>(loader, GameDatabasePaths::CHEST_GIFT_DATA);
}

LoadedDatabase<GoldenTileQuestConfigDataModel> LoadGoldenTileQuestConfig(const TextLoader& loader) {
    return LoadDatabase<GoldenTileQuestConfigDataModel>(loader, GameDatabasePaths::GOLDEN_DATA_PATH);
}

LoadedDatabase<SurpriseGiftConfigDataModel> LoadSurpriseGiftConfig(const TextLoader& loader) {
    return LoadDatabase<SurpriseGiftConfigDataModel>(loader, GameDatabasePaths::SUPRISE_GIFT_DATA_PATH);
}

LoadedDatabase<ChestContentConfigDataModel> LoadChestContentConfig(const TextLoader& loader,
                                                                   int tileSetConfig) {
    // A negative number goes straight to the default set without a log line; 2 tries the set
    // ending in "_2" first.
    if (tileSetConfig >= 0 && loader) {
        const std::string path = GameDatabasePaths::ChestContentSet(tileSetConfig);
        std::optional<std::string> text = loader(path);
        if (text && !IsBlank(*text)) {
            LoadedDatabase<ChestContentConfigDataModel> result;
            // A numbered set that does not parse falls through to the default set. Its result is
            // local to this block, so nothing half-read reaches the fallback.
            if (auto error = ParseRecord(*text, path, result.Record)) {
                engine::Log::Warning(std::string(kTag) + *error + "; using the default chest content set");
            } else {
                result.Path = path;
                result.FromAsset = true;
                return result;
            }
        } else {
            engine::Log::Info(std::string(kTag) + "no chest content set " + std::to_string(tileSetConfig) +
                              "; using the default set");
        }
    }
    auto result = LoadDatabase<ChestContentConfigDataModel>(loader, GameDatabasePaths::CHEST_CONTENT_DATA);
    // A default set that reads but holds no steps is only reported. It is returned with FromAsset
    // still true, so that flag alone does not promise a first step.
    if (result.FromAsset && result.Record.TotalSteps() == 0) {
        engine::Log::Warning(std::string(kTag) + "the default chest content set has no steps");
    }
    return result;
}

LoadedDatabase<LuckyBoardConfig> LoadLuckyBoardConfigVersion(const TextLoader& loader, int version) {
    return LoadDatabase<LuckyBoardConfig>(loader, GameDatabasePaths::LuckyBoard(version));
}

LoadedDatabase<LuckyBoardConfig> LoadLuckyBoardConfig(const TextLoader& loader) {
    // The upper bound is exclusive: with 3 versions the draw gives 0, 1 or 2. A drawn version that
    // does not load gives defaults, not a second draw.
    return LoadLuckyBoardConfigVersion(
        loader, engine::Random::Range(0, GameDatabasePaths::TotalLuckyBoardDataConfig));
}

LoadedDatabase<ListLevelDifficultConfig> LoadLevelDifficultConfig(const TextLoader& loader,
                                                                  int versionLevelData) {
    const std::string path = GameDatabasePaths::LevelDifficultConfig(versionLevelData);
    // Looked up here first so that an absent version is logged as information, not as the warning
    // LoadDatabase would give.
    std::optional<std::string> text = loader ? loader(path) : std::nullopt;
    if (!text) {
        LoadedDatabase<ListLevelDifficultConfig> result;
        result.Message = path + " is missing; every level counts as Normal";
        engine::Log::Info(std::string(kTag) + result.Message);
        return result;
    }
    // Passes on the text already read, so the resource is loaded once. The lambda borrows `text`
    // by reference, which holds because LoadDatabase calls it before returning and does not keep
    // it.
    return LoadDatabase<ListLevelDifficultConfig>([&](const std::string&) { return text; }, path);
}

}  // namespace Brivane::Tessly

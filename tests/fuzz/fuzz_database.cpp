// Fuzz target: every game database record (chest gifts and contents, golden tile quest,
// surprise gifts, lucky board, level difficulty labels) read from the same text through
// its loader, as if each database file held it.
#include "FuzzSupport.h"
#include "config/GameDatabase.h"

using namespace Brivane::Tessly;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::AsText(data, size));
    const TextLoader every = [&](const std::string&) -> std::optional<std::string> { return text; };
    // The numbered chest set is absent, so the default set is read from the same text.
    const TextLoader defaultsOnly = [&](const std::string& path) -> std::optional<std::string> {
        if (path == GameDatabasePaths::CHEST_CONTENT_DATA) return text;
        return std::nullopt;
    };
    (void)LoadChestGiftConfig(every);
    (void)LoadGoldenTileQuestConfig(every);
    (void)LoadSurpriseGiftConfig(every);
    (void)LoadChestContentConfig(every, 2);
    (void)LoadChestContentConfig(defaultsOnly, 2);
    (void)LoadLuckyBoardConfigVersion(every, 1);
    (void)LoadLevelDifficultConfig(every, 1);
    return 0;
}

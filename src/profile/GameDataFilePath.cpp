// Parameterised names of the file catalogue.
#include "profile/GameDataFilePath.h"

namespace Brivane::Tessly {

std::string GameDataFilePath::ConfigPath(int version) {
    return "LuckyBoardConfigDataModel_" + std::to_string(version);
}

std::string GameDataFilePath::LevelDifficultConfig(int version) {
    return "Database/LevelDifficultConfigDataModel_" + std::to_string(version);
}

}  // namespace Brivane::Tessly

// The model side of a level's set-up: which level index and data version to use, the level
// row, the board graph, the picture pool and the dealing of pictures onto the cells.
// The screen side (tile objects, fitting, slots) is built on the result.
#pragma once
#include <string>
#include <vector>

#include "board/BoardContext.h"
#include "board/BoardModel.h"
#include "board/LevelFileData.h"
#include "framework/TextLoader.h"
#include "engine/core/Math.h"
#include "engine/data/JsonRecord.h"

namespace Brivane::Tessly {

struct BoardSetupResult {
    int LevelIndex = 0;
    Level CurrentLevel;                      // the level row in use
    std::string LevelFilePath;               // the level file read
    std::vector<engine::Vec3> ListLayerPos;  // scaled layer offsets
    BoardModel Model;                        // pictures dealt, covered states set
};

struct BoardSetup {
    // The player's level; in debug mode a positive layout index wins; in daily mode the daily index.
    static int LevelIndex(const BoardContext& context);
    // The remote level data version, or the debug one in debug mode.
    static int VersionData(const BoardContext& context);

    // LoadLevelConfig, LoadMapData, ConfigListTileID and the dealing of CreateMap, in that order.
    // Gives the board, or an error naming what could not be read.
    static engine::ParseResult<BoardSetupResult> InitMap(const TextLoader& loader,
                                                         const BoardContext& context);
};

}  // namespace Brivane::Tessly

// A level's set-up on the model: level row, graph, pictures.
#include "board/BoardSetup.h"

#include "board/LevelList.h"
#include "board/MapBuilder.h"
#include "board/TileDealer.h"

namespace Brivane::Tessly {

// Turns a board context into a finished model: chooses the level index and data version, finds the
// level row, builds the cell graph, then deals one picture to each cell. InitMap keeps that order
// because later steps use earlier results: the picture pool needs the index, and the dealt list
// needs the builder's MaxItem and the row's Difficulty. A failed load, lookup or build ends the
// set-up with an error and no partial board.
int BoardSetup::LevelIndex(const BoardContext& context) {
    int index = context.Level;
    if (context.IsDebugMode && context.CurrentLevelIndex > 0) index = context.CurrentLevelIndex;
    // Assigned last, so it wins when both modes are on: Level 7, CurrentLevelIndex 3 and
    // DailyLevelIndex 12 give 12, while debug mode alone gives 3.
    if (context.IsPlayingDailyMode) index = context.DailyLevelIndex;
    return index;
}

int BoardSetup::VersionData(const BoardContext& context) {
    return context.IsDebugMode ? context.DebugConfig.VersionData : context.VersionLevelData;
}

engine::ParseResult<BoardSetupResult> BoardSetup::InitMap(const TextLoader& loader,
                                                          const BoardContext& context) {
    using Result = engine::ParseResult<BoardSetupResult>;
    if (context.CheckIsOpenGoldenMap) context.CheckIsOpenGoldenMap();

    BoardSetupResult setup;
    setup.LevelIndex = LevelIndex(context);
    const int version = VersionData(context);

    auto rows = LevelList::Load(loader, version);
    if (!rows) return Result::Failure(rows.Error());
    auto row = LevelList::Find(rows.Value(), setup.LevelIndex);
    if (!row)
        return Result::Failure("the level list has no row for level " + std::to_string(setup.LevelIndex));
    setup.CurrentLevel = *row;

    MapBuilder builder(loader);
    // BuildMap is reached only in debug mode with UseNewData off.
    auto graph = !context.IsDebugMode
                     ? builder.BuildMapWithNewData(setup.LevelIndex, context.VersionLevelData)
                 : context.DebugConfig.UseNewData
                     ? builder.BuildMapWithNewData(setup.LevelIndex, context.DebugConfig.VersionData)
                     : builder.BuildMap(setup.LevelIndex);
    if (!graph) return Result::Failure(graph.Error());
    setup.LevelFilePath = builder.LoadedPath;
    setup.ListLayerPos = builder.ListLayerPos;

    auto pool = TileDealer::PicturePool(context.ListTileID, setup.LevelIndex, context.IsDebugMode,
                                        context.DebugConfig.VersionData);
    std::vector<int> listTileID =
        TileDealer::ConfigListTileID(std::move(pool), builder.MaxItem, setup.CurrentLevel.Difficulty);
    // Cells take their pictures in creation order (layer by layer, file order) by random draws,
    // so the arrangement is uniformly random.
    std::vector<int> tileIDByCell(builder.MaxItem);
    for (int& id : tileIDByCell) id = TileDealer::GetRandomTileID(listTileID);
    // The graph is moved out of its result here, so `graph` must not be read after this line.
    setup.Model = BoardModel(std::move(graph).Value(), tileIDByCell);
    return Result::Success(std::move(setup));
}

}  // namespace Brivane::Tessly

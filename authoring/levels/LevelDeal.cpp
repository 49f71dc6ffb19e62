// Seeded deals through the board's set-up.
#include "levels/LevelDeal.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "board/LevelList.h"
#include "board/MapBuilder.h"
#include "board/TileDealer.h"
#include "engine/core/Random.h"

namespace Brivane::Tessly::MapEditor {

// Gives the IDs 0 to n-1, with n never below twelve: 8 pictures still give 0..11, and 15 give
// 0..14.
std::vector<int> LevelDeal::Collection(int pictures) {
    std::vector<int> ids(std::max(pictures, STARTING_COLLECTION));
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
    return ids;
}

engine::ParseResult<BoardSetupResult> LevelDeal::Deal(const TextLoader& loader, int levelIndex, int version,
                                                      std::uint64_t seed) {
    BoardContext context;
    context.Level = levelIndex;
    context.VersionLevelData = version;
    int pictures = STARTING_COLLECTION;
    // The row's Difficulty is read as a picture count. If the list does not load or has no row for
    // the level, the deal goes on with the starting collection.
    if (auto rows = LevelList::Load(loader, version)) {
        if (auto row = LevelList::Find(rows.Value(), levelIndex)) pictures = row->Difficulty;
    }
    context.ListTileID = Collection(pictures);
    static std::mutex sharedGenerator;
    // The lock is held until InitMap returns, not just while seeding: the set-up draws from the
    // shared generator, and draws from another thread in between would make the same seed give a
    // different deal.
    std::lock_guard lock(sharedGenerator);
    engine::Random::Seed(seed);
    return BoardSetup::InitMap(loader, context);
}

engine::ParseResult<BoardSetupResult> LevelDeal::DealBoard(const BoardData& data, int pictures,
                                                           std::uint64_t seed) {
    // A level past the first few, which draw from a smaller pool of pictures.
    const int level = TileDealer::FIRST_LEVELS_LAST_INDEX + 1;
    const std::string file = engine::WriteRecord(data);
    const std::string path = std::string(MapBuilder::LEVEL_DATA_DEFAULT) + std::to_string(level);
    Level row;
    row.ID = row.MapID = row.LevelID = row.Map = level;
    row.Difficulty = pictures;
    const std::string list = engine::WriteRecord(std::vector<Level>{row});
    // Serves just two paths from memory, the level file and a one-row level list, so Deal runs its
    // usual course without touching the disk. The texts are captured by value, so the loader does
    // not depend on these locals.
    const TextLoader loader = [file, list, path](const std::string& p) -> std::optional<std::string> {
        if (p == path) return file;
        if (p == LevelList::DEFAULT_PATH) return list;
        return std::nullopt;
    };
    return Deal(loader, level, 1, seed);
}

engine::ParseResult<BoardModel> LevelDeal::ReadDeal(std::string_view text, std::string_view what) {
    using Result = engine::ParseResult<BoardModel>;
    // The same text is read twice, first as a level and then for its TileIDs, so either part can
    // fail with its own message.
    auto board = ParseBoardData(text, what);
    if (!board) return Result::Failure(board.Error());
    auto pictures = engine::ReadRecord<DealPictures>(text, what);
    if (!pictures) return Result::Failure(pictures.Error());
    const std::vector<int>& ids = pictures.Value().TileIDs;
    const std::string where(what);
    size_t tiles = 0;
    for (const BoardLayer& layer : board.Value().BoardLayers) tiles += layer.CellPositions.size();
    if (ids.size() != tiles) {
        return Result::Failure(where + ": " + std::to_string(ids.size()) + " TileIDs for " +
                               std::to_string(tiles) + " tiles (give one picture a tile, in cell order)");
    }
    // Copies are counted per picture, because a total that divides by 3 is not enough: 4 and 2
    // copies make 6 tiles but no full set of triples. The map is ordered, so the lowest offending
    // ID is the one reported.
    std::map<int, int> copies;
    for (int id : ids) ++copies[id];
    for (const auto& [id, n] : copies) {
        if (n % 3 != 0) {
            return Result::Failure(where + ": picture " + std::to_string(id) + " is on " + std::to_string(n) +
                                   " tiles (every picture comes in threes)");
        }
    }
    MapBuilder builder(nullptr);
    return Result::Success(BoardModel(builder.BuildFromBoardData(board.Value()), ids));
}

}  // namespace Brivane::Tessly::MapEditor

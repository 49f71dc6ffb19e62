// The level file records (new format BoardData, old format MapJson, the level list rows)
// and their readers. Reading never throws: it gives the record or a message naming the
// file and what is wrong with it. A level file is refused when it has no layers, an empty
// layer, or a tile count that is not a multiple of 3 (such a board could never be cleared).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/JsonRecord.h"
#include "framework/SerializedVector3.h"

namespace Brivane::Tessly {

// A position in file units (100 per tile).

// One layer of the new format: its offset and its tiles' centres relative to it.
struct BoardLayer {
    SerializedVector3 LayerPosition;
    std::vector<SerializedVector3> CellPositions;
    ENGINE_RECORD(BoardLayer, LayerPosition, CellPositions)
};

// A level file in the new format; layers bottom first.
struct BoardData {
    std::vector<BoardLayer> BoardLayers;
    ENGINE_RECORD(BoardData, BoardLayers)
};

// One layer of the old format: offset p and tiles t, each [x, y, z] integers.
struct MapLayer {
    std::vector<int> p;
    std::vector<std::vector<int>> t;
    ENGINE_RECORD(MapLayer, p, t)
};

// A level file in the old format; the top-level p is carried but not read.
struct MapJson {
    std::vector<int> p;
    std::vector<MapLayer> l;
    ENGINE_RECORD(MapJson, p, l)
};

// One row of the level list; only ID and Difficulty are read by the game.
struct Level {
    int ID = 0;
    int MapID = 0;
    int LevelID = 0;
    int Map = 0;
    int Difficulty = 0;  // number of distinct pictures on the board
    int BaseGold = 0;
    int StarGold1 = 0;
    int StarGold2 = 0;
    int StarGold3 = 0;
    int Condition = 0;
    ENGINE_RECORD(Level, ID, MapID, LevelID, Map, Difficulty, BaseGold, StarGold1, StarGold2, StarGold3,
                  Condition)
};

// The record form of the level list.
struct LevelData {
    std::vector<Level> ListLevel;
    ENGINE_RECORD(LevelData, ListLevel)
};

// What a real level never needs: a file larger than MAX_BYTES (the largest shipped level is
// 6 KB), JSON nested deeper than MAX_DEPTH, or more than MAX_TILES tiles (the largest shipped
// level has 165). Such files are refused before a board is built from them: the board links
// every pair of overlapping tiles, so a tile count without a bound costs memory and time by
// its square.
struct LevelFileLimits {
    static constexpr std::size_t MAX_BYTES = 256 * 1024;
    static constexpr int MAX_DEPTH = 16;
    static constexpr std::size_t MAX_TILES = 999;
};
engine::JsonLimits LevelJsonLimits();

// Reads a new-format level file and checks its invariants. `what` names the file in messages.
engine::ParseResult<BoardData> ParseBoardData(std::string_view text, std::string_view what);
// Reads an old-format level file and checks its invariants.
engine::ParseResult<MapJson> ParseMapJson(std::string_view text, std::string_view what);
// Reads the level list: a bare array of rows (the record form {"ListLevel": [...]} is accepted too).
engine::ParseResult<std::vector<Level>> ParseLevelList(std::string_view text, std::string_view what);

// Empty when the board obeys the invariants and holds at most MAX_TILES tiles, else what is
// wrong ("layer 2 is empty").
std::string CheckBoardData(const BoardData& data);

// The area authored levels keep their tiles in, board units around the board's centre:
// eight tiles across and eight down.
struct AuthoredBoardArea {
    static constexpr float HALF_WIDTH = 512;
    static constexpr float HALF_HEIGHT = 560;
};
// Empty when every tile box lies inside the authored area, else the first tile outside it.
std::string CheckFitsBoardArea(const BoardData& data);

}  // namespace Brivane::Tessly

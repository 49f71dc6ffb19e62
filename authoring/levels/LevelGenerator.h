// The level set generator: reads its inputs (the difficulty curve, the shapes, the measuring
// budget), builds each level from stacked shapes, measures it over random deals, retries with
// gentler settings when it misses the curve's bounds, and writes the level files, the level
// list, the difficulty labels (derived from the measurements) and a report line a level.
// Deterministic: the same inputs give the same files, however many threads run.
#pragma once
#include <string>
#include <vector>

#include "board/LevelFileData.h"
#include "levels/LevelMeasure.h"

namespace Brivane::Tessly::MapEditor {

// One point of the curve; between points the counts are interpolated.
struct CurvePoint {
    int Level = 1;
    int Tiles = 9;
    int Layers = 2;
    int Pictures = 3;
    ENGINE_RECORD(CurvePoint, Level, Tiles, Layers, Pictures)
};

// What a Hard or SuperHard slot adds to the curve.
struct CurveBump {
    int Pictures = 0;
    int Layers = 0;
    int TilesPercent = 0;
    ENGINE_RECORD(CurveBump, Pictures, Layers, TilesPercent)
};

// A cap on the pictures up to a level (the first levels draw from few pictures).
struct PictureCap {
    int Level = 0;
    int Pictures = 0;
    ENGINE_RECORD(PictureCap, Level, Pictures)
};

struct GeneratorInputs {
    int Seed = 1;
    int LevelCount = 500;
    int Version = 1;
    int SolverDeals = 50;
    int ReferenceDeals = 200;
    long long NodeBudget = 300000;
    double MinSolvableShare = 0.7;
    int EasyLevels = 10;  // levels the reference player must clear nearly always
    double EasyReferenceRate = 0.9;
    int HardEvery = 10;
    int SuperHardEvery = 25;
    int WavePeriod = 10;  // tiles swell and ebb over this many levels
    int WaveTilesPercent = 8;
    int Attempts = 8;  // tries per level before the best one is kept
    CurveBump Hard;
    CurveBump SuperHard;
    std::vector<CurvePoint> Curve;
    std::vector<PictureCap> PictureCaps;
    std::vector<std::string> EarlyShapes;  // shapes of the first EasyLevels levels
    std::vector<std::string> Shapes;
    ENGINE_RECORD(GeneratorInputs, Seed, LevelCount, Version, SolverDeals, ReferenceDeals, NodeBudget,
                  MinSolvableShare, EasyLevels, EasyReferenceRate, HardEvery, SuperHardEvery, WavePeriod,
                  WaveTilesPercent, Attempts, Hard, SuperHard, Curve, PictureCaps, EarlyShapes, Shapes)
};

// The counts the curve asks of one level.
struct LevelTarget {
    int Tiles = 0;
    int Layers = 0;
    int Pictures = 0;
    int Slot = 0;  // 0 Normal, 1 a Hard slot, 2 a SuperHard slot
};
LevelTarget TargetFor(const GeneratorInputs& inputs, int level);

// One generated level with its measurements.
struct GeneratedLevel {
    int Level = 0;
    std::string Shape;
    BoardData Data;
    int Pictures = 0;
    LevelMeasure Measure;
    bool MeetsCurve = false;
    int Label = 0;  // 0 Normal, 1 Hard, 2 SuperHard
};

// Builds and measures one level (tries the curve's counts, then gentler ones).
GeneratedLevel GenerateLevel(const GeneratorInputs& inputs, int level);

// Labels from the measurements: in each run of SuperHardEvery levels the level the reference
// player wins least is SuperHard; in each run of HardEvery levels the hardest other one is
// Hard. The first EasyLevels levels stay Normal.
void LabelLevels(const GeneratorInputs& inputs, std::vector<GeneratedLevel>& levels);

struct GenerateOptions {
    std::string InputsPath;
    std::string AssetsDir;
    std::string ReportPath;  // empty: the report goes to standard output
    int Threads = 2;
    int FirstLevel = 0;  // 0: every level of the inputs
    int LastLevel = 0;
};

// The whole run; false with a message when the inputs cannot be read or a file not written.
bool GenerateLevels(const GenerateOptions& options, std::string* error);

}  // namespace Brivane::Tessly::MapEditor

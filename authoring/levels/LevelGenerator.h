// The level set generator: reads its inputs (the win rate each level aims at, the counts that
// go with it, the shapes, the measuring budget), builds each level from stacked shapes,
// measures it over random deals with the game's reference player, makes it harder or easier
// until the measured rate meets its target, and writes the level files, the level list, the
// difficulty labels, a report line a level and a plot of measured against target rates.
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

// The reference player's win rate aimed at from a level on; between points it is interpolated.
struct RatePoint {
    int Level = 1;
    double Rate = 1;
    ENGINE_RECORD(RatePoint, Level, Rate)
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
    // The win rate targets: a slowly falling baseline, and a sawtooth of harder levels.
    std::vector<RatePoint> Baseline;  // empty: no rate targets (the old bounds only)
    int HarderEvery = 5;              // a harder level every this many, from FirstHarderLevel
    int FirstHarderLevel = 5;
    double HarderDrop = 0.1;  // how far below the baseline a harder, Hard, SuperHard level aims
    double HardDrop = 0.2;
    double SuperHardDrop = 0.3;
    CurveBump Harder;               // what a harder level adds to the counts
    double RateTolerance = 0.06;    // a level meets its target within this much
    std::vector<RatePoint> Floors;  // no level up to Level aims or measures below Rate
    ENGINE_RECORD(GeneratorInputs, Seed, LevelCount, Version, SolverDeals, ReferenceDeals, NodeBudget,
                  MinSolvableShare, EasyLevels, EasyReferenceRate, HardEvery, SuperHardEvery, WavePeriod,
                  WaveTilesPercent, Attempts, Hard, SuperHard, Curve, PictureCaps, EarlyShapes, Shapes,
                  Baseline, HarderEvery, FirstHarderLevel, HarderDrop, HardDrop, SuperHardDrop, Harder,
                  RateTolerance, Floors)
};

// The counts the curve asks of one level.
struct LevelTarget {
    int Tiles = 0;
    int Layers = 0;
    int Pictures = 0;
    int Slot = 0;         // 0 Normal, 1 a Hard slot, 2 a SuperHard slot
    bool Harder = false;  // a harder level of the sawtooth (every Hard and SuperHard one is too)
    double Rate = -1;     // the reference player's win rate aimed at; negative: none
    double Floor = 0;     // the lowest rate the level may measure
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
    LevelTarget Target;
    int Label = 0;  // 0 Normal, 1 Hard, 2 SuperHard
};

// Builds and measures one level: the curve's counts first, then harder or gentler ones until
// the measured rate meets the target (or, without rate targets, the curve's bounds). The
// reference player has the boosters `unlocks` gives it at the level, and one continue.
GeneratedLevel GenerateLevel(const GeneratorInputs& inputs, int level, const BoosterUnlocks& unlocks = {});

// Labels: with rate targets, a level's slot (Hard, SuperHard) is its label. Without them, in
// each run of SuperHardEvery levels the level the reference player wins least is SuperHard;
// in each run of HardEvery levels the hardest other one is Hard; the first EasyLevels levels
// stay Normal.
void LabelLevels(const GeneratorInputs& inputs, std::vector<GeneratedLevel>& levels);

// The plot of the set: the target and the measured win rate of every level, as SVG.
std::string PlotSvg(const GeneratorInputs& inputs, const std::vector<GeneratedLevel>& levels);

struct GenerateOptions {
    std::string InputsPath;
    std::string AssetsDir;
    std::string ReportPath;  // empty: the report goes to standard output
    std::string PlotPath;    // empty: no plot
    int Threads = 2;
    int FirstLevel = 0;  // 0: every level of the inputs
    int LastLevel = 0;
};

// The whole run; false with a message when the inputs cannot be read or a file not written.
bool GenerateLevels(const GenerateOptions& options, std::string* error);

}  // namespace Brivane::Tessly::MapEditor

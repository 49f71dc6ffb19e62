// Measuring a level over random deals: the share the exact solver wins, the win rate of
// the reference player, and how long the solver took.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "framework/TextLoader.h"
#include "levels/ReferencePlay.h"

namespace Brivane::Tessly::MapEditor {

struct MeasureOptions {
    int SolverDeals = 50;      // deals the exact solver decides
    int ReferenceDeals = 200;  // deals the reference player tries
    std::uint64_t Seed = 1;    // deal i is seeded Seed + i
    long long NodeBudget = 400000;
    // What the reference player has: boosters and continues (none unless given).
    ReferenceKit Kit{{}, 0, 0};
};

struct LevelMeasure {
    int Level = 0;
    int Tiles = 0;
    int Layers = 0;
    int Pictures = 0;
    int SolverWins = 0;
    int SolverLosses = 0;
    int SolverUndecided = 0;
    int ReferenceWins = 0;
    int SolverDeals = 0;
    int ReferenceDeals = 0;
    std::vector<double> SolveSeconds;  // one per solver deal

    double SolvableShare() const { return SolverDeals ? double(SolverWins) / SolverDeals : 0; }
    double ReferenceRate() const { return ReferenceDeals ? double(ReferenceWins) / ReferenceDeals : 0; }
};

// Deals the level as the game does (seed after seed) and measures it.
engine::ParseResult<LevelMeasure> MeasureLevel(const TextLoader& loader, int level, int version,
                                               const MeasureOptions& options);

// A loader that keeps each asset it has read.
TextLoader CachingLoader(TextLoader loader);

}  // namespace Brivane::Tessly::MapEditor

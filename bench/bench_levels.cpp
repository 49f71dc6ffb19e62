// The exact solver on 300-tile deals of 14 pictures: each of the generator's shapes stacked
// seven layers high or more until it holds 300 tiles, peeled down to 300, then dealt as the
// game deals, seed after seed. One run decides every deal; the counters give the median, the
// 99th percentile and the slowest solve in milliseconds (replay on the board model included),
// the verdicts and the positions expanded. A win counts only once it has replayed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "levels/BoardSolver.h"
#include "levels/LevelDeal.h"
#include "levels/LevelShapes.h"

using namespace Brivane::Tessly;
using namespace Brivane::Tessly::MapEditor;

namespace {

constexpr int TILES = 300;
constexpr int PICTURES = 14;
constexpr int SEEDS_PER_SHAPE = 50;

int TilesOf(const std::vector<std::vector<SerializedVector3>>& layers) {
    int n = 0;
    for (const auto& l : layers) n += static_cast<int>(l.size());
    return n;
}

// For each shape, the first stack (fewest layers, then narrowest) that reaches the tile
// count with at least two tiles a layer. The ring never does within the board's area.
std::vector<BoardData> Boards() {
    std::vector<BoardData> boards;
    for (const std::string& shape : LevelShapes::Names()) {
        bool done = false;
        for (int layers = 7; layers <= 14 && !done; ++layers) {
            for (float w = 100; w <= 1200 && !done; w += 10) {
                auto stack = LevelShapes::Build(shape, w, w, layers, 50);
                bool thin = false;
                for (const auto& l : stack) thin = thin || l.size() < 2;
                if (thin || TilesOf(stack) < TILES || !LevelShapes::TrimTo(stack, TILES)) continue;
                boards.push_back(LevelShapes::ToBoardData(stack));
                done = true;
            }
        }
    }
    return boards;
}

void BM_Solve300TileDeals(benchmark::State& state) {
    const std::vector<BoardData> boards = Boards();
    std::vector<double> ms;
    int wins = 0, losses = 0, undecided = 0, replayFailures = 0;
    double nodes = 0;
    for (auto _ : state) {
        ms.clear();
        wins = losses = undecided = replayFailures = 0;
        nodes = 0;
        double total = 0;
        for (const BoardData& data : boards) {
            for (int seed = 1; seed <= SEEDS_PER_SHAPE; ++seed) {
                auto deal = LevelDeal::DealBoard(data, PICTURES, static_cast<std::uint64_t>(seed));
                if (!deal) {
                    state.SkipWithError(deal.Error().c_str());
                    return;
                }
                BoardModel& model = deal.Value().Model;
                const auto start = std::chrono::steady_clock::now();
                const SolveResult r = SolveBoard(SolverBoard::FromModel(model));
                const bool replayed = r.Outcome != SolveOutcome::Win || ReplayOnModel(model, r.Moves);
                const double t =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                ms.push_back(t);
                total += t;
                nodes += static_cast<double>(r.Nodes);
                if (!replayed) ++replayFailures;
                if (r.Outcome == SolveOutcome::Win && replayed) ++wins;
                if (r.Outcome == SolveOutcome::Loss) ++losses;
                if (r.Outcome == SolveOutcome::Undecided) ++undecided;
            }
        }
        state.SetIterationTime(total / 1000.0);
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
    };
    state.counters["deals"] = static_cast<double>(ms.size());
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
    state.counters["win"] = wins;
    state.counters["loss"] = losses;
    state.counters["undecided"] = undecided;
    state.counters["replay_failed"] = replayFailures;
    state.counters["nodes"] = nodes;
}

}  // namespace

BENCHMARK(BM_Solve300TileDeals)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

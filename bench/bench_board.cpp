// Building and linking boards of 50 to 1,000 cells: from level file text (read,
// parse, build, link) and from an already read record (build and link only).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "board/LevelFileData.h"
#include "board/MapBuilder.h"

using namespace Brivane::Tessly;

namespace {

// A pyramid of layers, each half a tile off the one below, until `cells` tiles are placed
// (rounded down to a multiple of 3, as level files hold triples: 1,000 builds 999).
BoardData MakeBoard(int cells) {
    cells -= cells % 3;
    BoardData data;
    int placed = 0;
    for (int layer = 0; placed < cells; ++layer) {
        BoardLayer& out = data.BoardLayers.emplace_back();
        out.LayerPosition = {layer % 2 ? 50.0f : 0.0f, layer % 2 ? 50.0f : 0.0f, static_cast<float>(layer)};
        const int side = std::max(2, 8 - layer % 4);
        for (int j = 0; j < side && placed < cells; ++j) {
            for (int i = 0; i < side && placed < cells; ++i, ++placed) {
                out.CellPositions.emplace_back((i - side / 2) * 100.0f, (j - side / 2) * 100.0f, 0.0f);
            }
        }
    }
    return data;
}

void BM_BuildMapWithNewData(benchmark::State& state) {
    const std::string text = engine::WriteRecord(MakeBoard(static_cast<int>(state.range(0))));
    MapBuilder builder([&](const std::string&) -> std::optional<std::string> { return text; });
    if (!builder.BuildMapWithNewData(1, 1)) state.SkipWithError("the generated board does not load");
    for (auto _ : state) {
        auto layers = builder.BuildMapWithNewData(1, 1);
        benchmark::DoNotOptimize(layers);
    }
}

void BM_BuildAndLink(benchmark::State& state) {
    const BoardData data = MakeBoard(static_cast<int>(state.range(0)));
    MapBuilder builder(nullptr);
    for (auto _ : state) {
        auto layers = builder.BuildFromBoardData(data);
        benchmark::DoNotOptimize(layers);
    }
}

}  // namespace

BENCHMARK(BM_BuildMapWithNewData)
    ->Arg(50)
    ->Arg(60)
    ->Arg(150)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndLink)
    ->Arg(50)
    ->Arg(60)
    ->Arg(150)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

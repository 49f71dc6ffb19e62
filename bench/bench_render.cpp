// What a frame of drawing costs: a board-sized scene of images and labels walked by the
// canvas renderer into the counting backend (the tree walk, geometry and text cache
// lookups alone) and into the software backends (the compositor, and SDL's renderer
// it replaced), each frame in full.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/Backends.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

// 150 tiles in layers, a sliced panel with a filled bar, and 30 labels.
std::unique_ptr<Node> Scene() {
    auto root = std::make_unique<Node>("Root");
    root->size = {1080, 1920};
    Node& board = root->CreateChild("Board");
    for (int i = 0; i < 150; ++i) {
        Node& tile = board.CreateChild("Tile");
        tile.position = {float(i % 8) * 128 - 450, float(i / 8) * 70 - 600};
        tile.size = {128, 140};
        tile.AddImage().color = {1, 0.95f, 0.85f, 1};
        Node& icon = tile.CreateChild("Icon");
        icon.size = {96, 96};
        icon.AddImage().color = {0.4f, 0.6f, 0.9f, 1};
    }
    Node& bar = root->CreateChild("Bar");
    bar.size = {700, 50};
    Image& fill = bar.AddImage();
    fill.fill = Image::Fill::Horizontal;
    fill.fillAmount = 0.6f;
    for (int i = 0; i < 30; ++i) {
        Node& label = root->CreateChild("Label");
        label.position = {0, 800 - float(i) * 50};
        label.size = {600, 50};
        Text& t = label.AddText();
        t.text = "Label number " + std::to_string(i);
        t.size = 36;
        t.outline = i % 2 == 0;
    }
    return root;
}

void DrawInto(benchmark::State& state, RenderBackend& backend) {
    Resources resources;
    Localization localization;
    CanvasRenderer canvas(backend, resources, localization);
    auto root = Scene();
    for (auto _ : state) {
        canvas.Invalidate();  // every frame in full
        canvas.Draw({root.get()}, root->size, {0, 0, 0, 1});
    }
    state.counters["quads"] = canvas.QuadsLastFrame();
    state.counters["calls"] = backend.DrawCallsLastFrame();
}

void BM_FrameCounting(benchmark::State& state) {
    auto backend = CreateCountingBackend(540, 960);
    DrawInto(state, *backend);
}
BENCHMARK(BM_FrameCounting);

void BM_FrameSoftware540x960(benchmark::State& state) {
    std::string error;
    auto backend = CreateSoftwareBackend(540, 960, &error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    DrawInto(state, *backend);
}
BENCHMARK(BM_FrameSoftware540x960)->Unit(benchmark::kMillisecond);

void BM_FrameSdlSoftware540x960(benchmark::State& state) {
    std::string error;
    auto backend = CreateSdlSoftwareBackend(540, 960, &error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    DrawInto(state, *backend);
}
BENCHMARK(BM_FrameSdlSoftware540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A whole level set-up on screen (level list, graph, dealing, 150 tiles from the pool in layer
// order, shadows, fitting, centring, holder and pop slots) with the tile objects reused, as
// when a level is played again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/Session.h"
#include "board/LevelFileData.h"
#include "board/MapController.h"
#include "board/TextureStoreController.h"
#include "engine/EngineCore.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"
#include "framework/SoundManager.h"

using namespace Brivane::Tessly;

namespace {

class BenchLevel : public IMainGameController {
  public:
    void ChangeGameState(GameState s) override { m_state = s; }
    bool IsPlayingGame() const override { return m_state == GameState::Playing; }
    void OnWinGame() override {}
    void OnLoseGame() override {}
    void DisableTutorialGameplay() override {}
    TutorialState GetTutorialState() const override { return TutorialState::None; }
    void ShowTutorialBoosterIfMetRequirement(int) override {}

  private:
    GameState m_state = GameState::Init;
};

// Layers of up to 8 x 8 tiles, each half a tile off the one below, until `cells` are placed.
std::string MakeLevel(int cells) {
    BoardData data;
    int placed = 0;
    for (int layer = 0; placed < cells; ++layer) {
        BoardLayer& out = data.BoardLayers.emplace_back();
        out.LayerPosition = {layer % 2 ? 50.0f : 0.0f, layer % 2 ? 50.0f : 0.0f, static_cast<float>(layer)};
        const int side = std::max(2, 8 - layer % 4);
        for (int j = 0; j < side && placed < cells; ++j)
            for (int i = 0; i < side && placed < cells; ++i, ++placed)
                out.CellPositions.emplace_back((i - side / 2) * 100.0f, (j - side / 2) * 100.0f, 0.0f);
    }
    return engine::WriteRecord(data);
}

// The level screen's prefab as the only scene, its board given a map controller over the
// sound and bus given; the controller, once the scene is up.
MapController* OpenBoardScreen(engine::Engine& e, Brivane::SoundManager& sound,
                               Brivane::EventDispatcher& bus) {
    e.Scenes().Register(3, "MainGame", [&e, &sound, &bus](engine::Node& root) {
        engine::Node& screen = root.AddChild(e.Res().Instantiate("Prefabs/MainGame"));
        engine::Node* board = screen.Find("Board");
        board->AddBehaviour<TextureStoreController>();
        board->AddBehaviour<MapController>(sound, bus);
    });
    e.Scenes().LoadScene(3);
    e.Step(0);
    return e.SceneRoot()->GetBehaviourInChildren<MapController>();
}

void BM_InitMap(benchmark::State& state) {
    engine::EngineOptions o;
    o.headless = true;
    o.audio = false;
    o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
    engine::Engine e(o);
    std::string err;
    if (!e.Init(&err)) return state.SkipWithError(err.c_str());
    Brivane::Tessly::SessionOptions options;
    options.dataDir =
        std::filesystem::temp_directory_path() / ("tessly-bench-board-" + std::to_string(::getpid()));
    Brivane::Tessly::Session session(e, options);
    Brivane::SoundManager& sound = session.Sound();
    Brivane::EventDispatcher& bus = session.Bus();
    MapController* map = OpenBoardScreen(e, sound, bus);
    BenchLevel level;
    map->SetGameController(&level);
    const std::string text = MakeLevel(static_cast<int>(state.range(0)));
    const std::string list = R"([{"ID": 6, "Difficulty": 8}])";
    map->SetTextLoader([&](const std::string& path) -> std::optional<std::string> {
        if (path == "Config/Level") return list;
        if (path == "LevelDataDefault/6") return text;
        return std::nullopt;
    });
    map->SetContextProvider([] {
        BoardContext c;
        c.Level = 6;
        for (int i = 0; i < 12; ++i) c.ListTileID.push_back(i);
        return c;
    });
    if (!map->InitMap(&err)) return state.SkipWithError(err.c_str());
    for (auto _ : state) {
        bool ok = map->InitMap();
        benchmark::DoNotOptimize(ok);
    }
    e.Scenes().UnloadAll();  // the board goes before the session's managers it uses
    std::filesystem::remove_all(options.dataDir);
}

// The same set-up of a shipped level read as the game reads it: the shipped level list
// (66 KB) and level file through the engine's resources, every start.
void BM_InitMapShipped(benchmark::State& state) {
    engine::EngineOptions o;
    o.headless = true;
    o.audio = false;
    o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
    // The board plays its sounds through a sound manager over a store of its own,
    // which outlives the engine that holds it.
    const std::filesystem::path prefsDir =
        std::filesystem::temp_directory_path() / "tessly-bench-boardscreen";
    std::filesystem::create_directories(prefsDir);
    engine::PreferenceStore prefs(prefsDir / "prefs.sqlite");
    Brivane::EventDispatcher bus;
    engine::Engine e(o);
    std::string err;
    if (!e.Init(&err)) return state.SkipWithError(err.c_str());
    Brivane::SoundManager& sound =
        e.PersistentRoot().CreateChild("SoundManager").AddBehaviour<Brivane::SoundManager>(prefs);
    MapController* map = OpenBoardScreen(e, sound, bus);
    BenchLevel level;
    map->SetGameController(&level);
    const int index = static_cast<int>(state.range(0));
    map->SetContextProvider([index] {
        BoardContext c;
        c.Level = index;
        c.VersionLevelData = 1;
        for (int i = 0; i < 40; ++i) c.ListTileID.push_back(i);
        return c;
    });
    if (!map->InitMap(&err)) return state.SkipWithError(err.c_str());
    int tiles = 0;
    for (const auto& layer : map->Model().Layers()) tiles += static_cast<int>(layer.size());
    for (auto _ : state) {
        bool ok = map->InitMap();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["tiles"] = tiles;
}

}  // namespace

BENCHMARK(BM_InitMap)->Arg(60)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InitMapShipped)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

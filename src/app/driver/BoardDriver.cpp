// Level screen commands of the scripted driver.
#include "app/driver/BoardDriver.h"

#include <optional>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "app/Session.h"
#include "app/driver/ScriptDriver.h"
#include "board/HolderView.h"
#include "board/MapController.h"
#include "board/TileController.h"
#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "framework/SceneID.h"
#include "level/LevelRun.h"
#include "level/LevelScene.h"
#include "level/MainGameController.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Lets a script start a level, touch tiles, use boosters and read the board. Tile commands go
// through the engine's real input: FindTile turns a cell number into a reachable point, and
// pointer events are sent there, so a covered tile is refused just as it would be for a player.
// Boosters call the map controller directly. Everything depends on ActiveLevel finding the level
// controller and on its map being ready; until then commands answer an error and the state leaves
// the board out.
nlohmann::json Error(const std::string& message) {
    return {{"error", message}};
}

const char* CellStateName(MapCellState s) {
    switch (s) {
        case MapCellState::NORMAL:
            return "NORMAL";
        case MapCellState::PREVIEW:
            return "PREVIEW";
        case MapCellState::REMOVED:
            return "REMOVED";
    }
    // Reached only by a value outside the listed cases. Having no default case lets a compiler
    // point out an enumerator that was added without a name here.
    return "NORMAL";
}

// Accepts only a whole string holding a number from 0 to 1000000, and leaves the output untouched
// on failure. "12" uses both its characters and passes; "12a" uses two of three and fails.
bool ToInt(const std::string& s, int* out) {
    try {
        std::size_t n = 0;
        long v = std::stol(s, &n);
        // The upper bound also makes the narrowing from long to int below lossless.
        if (n != s.size() || v < 0 || v > 1000000) return false;
        *out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

MainGameController* ActiveLevel(engine::Engine& engine) {
    // The scene index is checked first, so a controller is looked for only while the level screen
    // is the active one. Callers must handle null, which also covers a scene without a root.
    if (engine.Scenes().ActiveIndex() != SceneID::MainGame) return nullptr;
    engine::Node* root = engine.Scenes().ActiveRoot();
    return root ? root->GetBehaviourInChildren<MainGameController>() : nullptr;
}

// Virtual seconds a level command waits for start-up to bring up its first screen: past
// every start-up wait (ad SDK, remote settings, app-open advertisement) with room to spare.
constexpr double STARTUP_WAIT = 30.0;

// Runs frames until start-up has left the splash screen. False when it has not within
// STARTUP_WAIT (or the run is quitting): the game cannot take a level yet.
bool WaitForStartup(engine::Engine& e) {
    // The deadline is fixed once on entry: a wait begun at 12.0 s of unscaled time gives up at
    // 42.0 s.
    const double end = e.Clock().UnscaledTime() + STARTUP_WAIT;
    auto starting = [&e] {
        const int active = e.Scenes().ActiveIndex();
        // A negative index counts as still starting, like the splash screen, because no screen is
        // active yet.
        return active < 0 || active == SceneID::SplashScreen;
    };
    while (starting()) {
        if (e.Clock().UnscaledTime() >= end || e.QuitRequested()) return false;
        // The wait drives the engine itself, one fixed frame at a time; without this the active
        // scene would not change while the command runs. If start-up is already over, no frame is
        // run.
        e.Advance(e.Options().fixedFrame);
    }
    return true;
}

// A point of the tile that the hit test gives to the tile itself: its centre, or else the
// first of a grid of points over its face (a tile partly under another can be reached at the
// part that shows).
std::optional<engine::Vec2> TouchPoint(engine::Engine& engine, engine::Node& tile) {
    const engine::Rect r = tile.LocalRect();
    const engine::Vec2 centre = r.Center();
    // The rectangle is in the tile's own coordinates but the hit test takes world ones, so each
    // candidate is converted first. Comparing node addresses makes sure the touch would land on
    // this very tile and not on one above it.
    if (engine.GetInput().HitTest(tile.LocalToWorld(centre)) == &tile) return tile.LocalToWorld(centre);
    for (int j = 1; j < 8; ++j)
        for (int i = 1; i < 8; ++i) {
            // The steps run from 1/8 to 7/8 of each side, which keeps the points off the edges:
            // with x = -40 and w = 80 they go from -30 to 30. Rows are tried in order of growing
            // y, so the first hit is returned and not the one nearest the centre.
            const engine::Vec2 local{r.x + r.w * i / 8.0f, r.y + r.h * j / 8.0f};
            const engine::Vec2 world = tile.LocalToWorld(local);
            if (engine.GetInput().HitTest(world) == &tile) return world;
        }
    return std::nullopt;
}

// Either tile is set and point is valid, or tile is null and error says why. Callers test tile
// alone.
struct TileTarget {
    TileController* tile = nullptr;
    engine::Vec2 point;
    std::string error;
};

// Checks from the cheapest condition to the dearest: the argument, the level, the tile, then a
// point where it can be touched. The tile is stored only after all of them pass, so an early
// return cannot leave a half-filled target.
TileTarget FindTile(engine::Engine& engine, const ScriptDriver::Args& a, const char* command) {
    TileTarget t;
    int cell = 0;
    if (a.size() != 1 || !ToInt(a[0], &cell)) {
        t.error = std::string(command) + " needs a cell number";
        return t;
    }
    MainGameController* level = ActiveLevel(engine);
    MapController* map = level ? level->GetMapController() : nullptr;
    if (!map || !map->IsReady()) {
        t.error = "no level is being played";
        return t;
    }
    TileController* tile = map->Tile(cell);
    // A tile object can exist while its node is inactive; such a tile counts as not on the screen.
    if (!tile || !tile->GetNode().ActiveInHierarchy()) {
        t.error = "cell " + a[0] + " has no tile on the screen";
        return t;
    }
    auto point = TouchPoint(engine, tile->GetNode());
    if (!point) {
        t.error = "cell " + a[0] + " is hidden under other tiles";
        return t;
    }
    t.tile = tile;
    t.point = *point;
    return t;
}

// Reads the states after the caller has sent its pointer events, with no frame run in between, so
// effects that need a frame do not show yet. The tile must have a map cell, as it is dereferenced
// without a test.
nlohmann::json TileAnswer(TileController& tile) {
    return {{"ok", true},
            {"cell", tile.ID()},
            {"tile_state", TileStateName(tile.CurrentState())},
            {"cell_state", CellStateName(tile.GetMapCell()->CurrentState())}};
}

// The pop stacks (bottom first), the Undo record (newest first) and the golden tiles left.
void AddBoosterState(MapController& map, nlohmann::json& s) {
    const BoardModel& model = map.Model();
    nlohmann::json pop = nlohmann::json::array();
    // Each stack becomes its own inner array, so the grouping by position survives in the JSON. A
    // cell for which the model has no tile is listed with tile 0.
    for (const auto& stack : model.ItemsSamePos()) {
        nlohmann::json entries = nlohmann::json::array();
        for (int id : stack)
            entries.push_back({{"cell", id}, {"tile", model.Tile(id) ? model.Tile(id)->TileID : 0}});
        pop.push_back(std::move(entries));
    }
    s["pop"] = std::move(pop);
    s["undo"] = model.ListTileMovedIDs();
    nlohmann::json golden = nlohmann::json::array();
    // Goes through the cell numbers from 0 up to the tile count. Not every number needs a
    // controller, hence the null test, and golden tiles already selected are left out.
    for (int id = 0; id < model.TilesCount(); ++id) {
        const TileController* t = map.Tile(id);
        if (t && t->IsGoldenItem() && !t->GoldenItemSelected())
            golden.push_back({{"cell", id}, {"stages", t->GoldenTileLevel()}});
    }
    s["golden"] = std::move(golden);
    s["golden_max"] = map.MaxGoldenValue();
}

void AddLevelState(engine::Engine& engine, ProfileManager& profile, nlohmann::json& s) {
    MainGameController* level = ActiveLevel(engine);
    // Written before the first return, so the level number is present on every screen. The keys
    // that follow appear only as far as the level has come up, and a script must allow for their
    // absence.
    s["level"] = profile.Level();
    if (!level) return;
    s["game_state"] = GameStateName(level->CurrentState);
    MapController* map = level->GetMapController();
    if (!map || !map->IsReady()) return;
    const BoardModel& model = map->Model();
    nlohmann::json board = nlohmann::json::array();
    for (const auto& layer : model.Layers()) {
        for (const auto& cell : layer) {
            const BoardTile* tile = model.Tile(cell->ID);
            if (!tile) continue;
            const bool onBoard = cell->CurrentState() != MapCellState::REMOVED;
            // A removed cell is still listed while its tile is moving, so a tile on its way does
            // not vanish from the state. Such an entry shows cell state REMOVED together with a
            // moving tile state.
            if (!onBoard && tile->CurrentState != TileState::MOVING) continue;
            engine::Vec2 world{};
            // The position stays at 0, 0 when the cell has no controller on the screen.
            if (TileController* t = map->Tile(cell->ID)) world = t->GetNode().WorldPosition();
            board.push_back({{"cell", cell->ID},
                             {"layer", cell->Layer},
                             {"index", cell->IndexLayer},
                             {"tile", tile->TileID},
                             {"tile_state", TileStateName(tile->CurrentState)},
                             {"cell_state", CellStateName(cell->CurrentState())},
                             {"free", model.IsFree(cell->ID)},
                             {"x", world.x},
                             {"y", world.y}});
        }
    }
    s["board"] = std::move(board);
    nlohmann::json holder = nlohmann::json::array();
    for (int id : model.ListItemOnHolder())
        holder.push_back({{"cell", id}, {"tile", model.Tile(id) ? model.Tile(id)->TileID : 0}});
    s["holder"] = std::move(holder);
    s["slots"] = model.HolderSlotCount();
    // What the holder's frame shows: its slot wells, its width and the last-slot warning.
    if (const HolderView* view = map->GetHolderView())
        s["holder_view"] = {
            {"wells", view->DrawnSlots()}, {"width", view->GetNode().size.x}, {"warning", view->IsWarning()}};
    s["completed"] = model.TileCompletedCount();
    s["tiles"] = model.TilesCount();
    AddBoosterState(*map, s);
}
}  // namespace

void RegisterBoardDriver(ScriptDriver& driver, Session& session) {
    // The scene has to be registered before start-level can load it.
    RegisterLevelScene(session);
    // The callbacks keep these pointers after this function returns, so the session and its engine
    // must outlive them.
    engine::Engine* e = &session.Engine();
    Session* ss = &session;

    driver.AddCommand("start-level", [e, ss](const ScriptDriver::Args& a) {
        int level = 0;
        if (a.size() != 1 || !ToInt(a[0], &level) || level < 1)
            return Error("start-level needs a level number (1 or more)");
        // Comes before the selection and the scene change, so a game that is not ready is refused
        // with its chosen level unchanged.
        if (!WaitForStartup(*e)) return Error("the game is still starting; try start-level again later");
        ProfileManager& profile = ss->Profile();
        LevelRun& run = ss->Run();
        // The level is selected before the scene is loaded because the board is set up from that
        // choice when the scene starts.
        run.Select(profile, level);
        e->Scenes().LoadScene(SceneID::MainGame);
        // The scene is built between frames and the board is set up when it starts.
        for (int frame = 0; frame < 10; ++frame) {
            e->Advance(e->Options().fixedFrame);
            // Looked at before readiness, so a failed load is reported with its own message at
            // once and not as a level that never started.
            if (!run.LastError().empty()) return Error(run.LastError());
            MainGameController* c = ActiveLevel(*e);
            if (c && c->GetMapController() && c->GetMapController()->IsReady()) {
                // A ready board is not enough: the profile may hold another level than the one
                // asked for, and reporting success would let a script play the wrong one.
                if (profile.Level() != level)
                    return Error("level " + std::to_string(profile.Level()) + " was loaded, not level " +
                                 std::to_string(level));
                return nlohmann::json{{"ok", true},
                                      {"level", level},
                                      {"tiles", c->GetMapController()->Model().TilesCount()},
                                      {"file", c->GetMapController()->LevelFilePath()}};
            }
        }
        return Error("the level screen did not start");
    });
    driver.AddCommand("tap", [e](const ScriptDriver::Args& a) {
        TileTarget t = FindTile(*e, a, "tap");
        if (!t.tile) return Error(t.error);
        // Down and up go to the same point with no frame between them, which makes a click and not
        // a hold.
        e->GetInput().PointerDown(t.point);
        e->GetInput().PointerUp(t.point);
        return TileAnswer(*t.tile);
    });
    driver.AddCommand("press", [e](const ScriptDriver::Args& a) {
        TileTarget t = FindTile(*e, a, "press");
        if (!t.tile) return Error(t.error);
        // The pointer is left down on purpose, so the tile stays pressed over later frames until
        // another command lifts it.
        e->GetInput().PointerDown(t.point);
        return TileAnswer(*t.tile);
    });
    driver.AddCommand("release", [e](const ScriptDriver::Args& a) {
        // The cell must be reachable here just as for a press, and the pointer is moved and lifted
        // only after that check passes.
        TileTarget t = FindTile(*e, a, "release");
        if (!t.tile) return Error(t.error);
        // The finger leaves the tile before it lifts: a release without a click.
        const engine::Vec2 away{-100000, -100000};
        e->GetInput().PointerMove(away);
        e->GetInput().PointerUp(away);
        return TileAnswer(*t.tile);
    });
    // The board side of a booster, free of charge (the booster bar adds prices and counters).
    driver.AddCommand("board-booster", [e](const ScriptDriver::Args& a) {
        if (a.size() != 1) return Error("booster needs one of undo, shuffle, pop, extraslot, autoselect");
        MainGameController* level = ActiveLevel(*e);
        MapController* map = level ? level->GetMapController() : nullptr;
        if (!map || !map->IsReady()) return Error("no level is being played");
        const std::string& name = a[0];
        // Stays true for extraslot, whose call gives no result to test. A booster that declines
        // answers ok false without an error text, unlike an unknown name.
        bool done = true;
        if (name == "undo")
            done = map->UndoMoveTile();
        else if (name == "pop")
            done = map->PopTile();
        else if (name == "shuffle")
            done = map->ShuffleMap();
        else if (name == "extraslot")
            map->AddExtraSlotHolder();
        else if (name == "autoselect")
            done = map->AutoSelectTiles();
        else
            return Error("unknown booster '" + name + "' (undo, shuffle, pop, extraslot, autoselect)");
        return nlohmann::json{{"ok", done}, {"booster", name}};
    });
    // Whether the screen shows what the board holds, now and after every operation since
    // the last check (those are checked when the checks are on).
    driver.AddCommand("board-check", [e](const ScriptDriver::Args& a) {
        if (!a.empty()) return Error("board-check takes no arguments");
        MainGameController* level = ActiveLevel(*e);
        MapController* map = level ? level->GetMapController() : nullptr;
        if (!map || !map->IsReady()) return Error("no level is being played");
        // The recorded failures go in first and the present ones follow, marked "now: ". The
        // headline error is therefore a recorded one if there is any, while the full list keeps
        // both.
        std::vector<std::string> problems = map->TakeAgreementFailures();
        for (std::string& now : map->CheckScreenAgreement()) problems.push_back("now: " + now);
        if (problems.empty()) return nlohmann::json{{"ok", true}};
        return nlohmann::json{{"error", "the screen disagrees with the board: " + problems.front()},
                              {"problems", problems}};
    });
    driver.AddStatePart([e, ss](nlohmann::json& s) { AddLevelState(*e, ss->Profile(), s); });
}

}  // namespace Brivane::Tessly

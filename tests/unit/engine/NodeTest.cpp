// Node tree: transforms with anchors, behaviour life cycle, deferred destruction,
// owned tasks, pointer clicks only over the same receiver, prefabs and the pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/resource/ObjectPool.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/task/TaskScheduler.h"

using namespace engine;

namespace {
// Each callback appends one word to a vector the test owns, so a single comparison checks both the
// order and the number of calls. The vector is held by raw pointer and must outlive the node,
// since OnDestroy writes to it too.
struct Recorder : Behaviour {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void Awake() override { log->push_back("awake"); }
    void OnEnable() override { log->push_back("enable"); }
    void Start() override { log->push_back("start"); }
    void Update(float) override { log->push_back("update"); }
    void OnDisable() override { log->push_back("disable"); }
    void OnDestroy() override { log->push_back("destroy"); }
};

// Tests that need more, such as asset roots, take these options and add to the copy.
EngineOptions Headless() {
    EngineOptions o;
    o.headless = true;
    return o;
}
}  // namespace

TEST(Node, AnchorsPivotAndScalePlaceTheRectangle) {
    Node root("root");
    root.size = {1080, 1920};
    Node& bar = root.CreateChild("TopBar");
    // The root is centred on the origin, so its top edge is at y = 1920 / 2 = 960. Anchor and
    // pivot both have y = 1, which puts the bar's own top edge there; WorldPosition reports the
    // pivot point, hence {0, 960}.
    bar.anchorMin = bar.anchorMax = {0.5f, 1};
    bar.pivot = {0.5f, 1};
    bar.size = {1080, 200};
    EXPECT_EQ(bar.WorldPosition(), (Vec2{0, 960}));
    Node& icon = bar.CreateChild("Icon");
    // The bar covers x -540..540 and y 760..960, so its left middle is {-540, 860}. Adding the
    // position {100, 0} gives {-440, 860}; the icon's own scale does not move its pivot.
    icon.anchorMin = icon.anchorMax = {0, 0.5f};
    icon.position = {100, 0};
    icon.scale = {2, 2};
    EXPECT_EQ(icon.WorldPosition(), (Vec2{-440, 860}));
    Node& fill = root.CreateChild("Fill");
    // The first pair is the left and bottom margin, the second the right and top. The size is 1080
    // - 10 - 30 = 1040 by 1920 - 20 - 40 = 1860, and the lower left corner is {-540 + 10, -960 +
    // 20}.
    fill.Stretch({10, 20}, {30, 40});
    EXPECT_EQ(fill.RectSize(), (Vec2{1040, 1860}));
    Vec2 lowerLeft = fill.LocalToWorld({fill.LocalRect().x, fill.LocalRect().y});
    EXPECT_FLOAT_EQ(lowerLeft.x, -530);
    EXPECT_FLOAT_EQ(lowerLeft.y, -940);
    // The world point has to be turned back into an offset from the icon's anchor at {-540, 860},
    // here {540, -860}. The tolerance allows for rounding on the way there and back.
    icon.SetWorldPosition({0, 0});
    EXPECT_NEAR(icon.WorldPosition().x, 0, 1e-3);
    EXPECT_NEAR(icon.WorldPosition().y, 0, 1e-3);
}

TEST(Node, BehaviourLifeCycleFollowsActivityAndDestruction) {
    // Declared before the engine and so destroyed after it, which keeps the recorder's pointer
    // valid during the engine's teardown.
    std::vector<std::string> log;
    Engine engine(Headless());
    Node& n = engine.PersistentRoot().CreateChild("N");
    n.AddBehaviour<Recorder>(&log);
    // The parent is already live, so both callbacks run inside AddBehaviour. Start waits for the
    // first step.
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
    engine.Step(0.016f);
    n.SetActive(false);
    engine.Step(0.016f);  // inactive: no update
    // Showing the node again brings a second "enable" but no second "awake" or "start"; those two
    // come once in a behaviour's life.
    n.SetActive(true);
    engine.Step(0.016f);
    n.Destroy();
    EXPECT_NE(engine.PersistentRoot().Find("N"), nullptr);  // still there until the frame ends
    engine.Step(0.016f);
    EXPECT_EQ(engine.PersistentRoot().Find("N"), nullptr);
    // Four steps give only two updates: the hidden node gets none in the second step, and the
    // destroyed one none in the last.
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "start", "update", "disable", "enable", "update",
                                             "disable", "destroy"}));
}

TEST(Node, TasksOfADestroyedOrHiddenNodeNeverResume) {
    Engine engine(Headless());
    int ticks = 0;
    struct Ticker : Behaviour {
        int* ticks;
        explicit Ticker(int* t) : ticks(t) {}
        // The task is started through the behaviour, which ties it to the node; that tie is what
        // ends it below.
        void Start() override { StartCoroutine(Loop()); }
        Task Loop() {
            // The loop has no exit of its own, so only the destruction of its node can end this
            // task.
            for (;;) {
                co_await Wait(0.1);
                ++*ticks;
            }
        }
    };
    Node& n = engine.PersistentRoot().CreateChild("N");
    n.AddBehaviour<Ticker>(&ticks);
    engine.Advance(1.0);
    int before = ticks;
    // Waits of 0.1 s would give about ten ticks in a second. The lower bound leaves room for each
    // wait ending on the first frame after it is due.
    EXPECT_GE(before, 8);
    n.Destroy();
    engine.Advance(1.0);
    EXPECT_EQ(ticks, before);
    // An unchanged tick count could also mean a task that is merely held; a count of zero shows
    // that the scheduler has let go of it.
    EXPECT_EQ(engine.Tasks().Count(), 0u);
}

TEST(Input, ClickOnlyWhenReleasedOverTheSameReceiver) {
    Engine engine(Headless());
    Node& root = engine.PersistentRoot();
    int clicksA = 0, clicksB = 0, downs = 0;
    // The counter's pointer is captured by value because the parameter is gone once make returns,
    // while the handler stays on the node. The counters themselves live in the test body.
    auto make = [&](const char* name, Vec2 pos, int* clicks) -> Node& {
        Node& b = root.CreateChild(name);
        b.position = pos;
        b.size = {200, 100};
        b.AddImage();
        b.AddPointer().onClick = [clicks](const PointerEvent&) { ++*clicks; };
        b.GetPointer()->onDown = [&downs](const PointerEvent&) { ++downs; };
        return b;
    };
    // A covers x -100..100 and y -50..50, B the same width at y 250..350. They do not overlap, so
    // each point used below belongs to one of them at most.
    make("A", {0, 0}, &clicksA);
    Node& b = make("B", {0, 300}, &clicksB);
    Input& in = engine.GetInput();
    // The pointer moves between press and release, but both points lie inside A, so it counts as a
    // click.
    in.PointerDown({10, 10});
    in.PointerUp({20, 5});  // still over A
    in.PointerDown({10, 10});
    in.PointerUp({0, 300});  // released over B: no click for either
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    // Both presses so far began on A. The release over B adds no press.
    EXPECT_EQ(downs, 2);
    // A blocking image on top takes the pointer from B.
    Node& cover = root.CreateChild("Cover");
    // The cover has an image but no receiver, and as the last child it lies above both buttons. It
    // still stops the press, so blocking does not depend on having a handler.
    cover.size = {1080, 1920};
    cover.AddImage();
    in.PointerDown({0, 300});
    in.PointerUp({0, 300});
    EXPECT_EQ(clicksB, 0);
    cover.SetActive(false);
    in.PointerDown({0, 300});
    in.PointerUp({0, 300});
    EXPECT_EQ(clicksB, 1);
    // A receiver's child image passes the pointer up to it.
    Node& icon = b.CreateChild("Icon");
    icon.size = {50, 50};
    icon.AddImage();
    // The icon is the topmost image at this point but has no receiver, so the search climbs to its
    // parent and the result is B, not the icon.
    EXPECT_EQ(in.HitTest({0, 300}), &b);
}

// What the player cannot see takes no touch, and lets it through to what lies below: a node
// scaled to nothing (whose transform has no inverse), one fully transparent, one not shown,
// one set to let pointers through, or any of these on a parent.
TEST(Input, WhatCannotBeSeenIsNeverHit) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each gets both nodes and changes the one its case is about.
        void (*hide)(Node& node, Node& parent);
    };
    const Case cases[] = {
        {"scaled to nothing", [](Node& n, Node&) { n.scale.x = n.scale.y = 0; }},
        {"flat in one direction", [](Node& n, Node&) { n.scale.y = 0; }},
        {"parent scaled to nothing", [](Node&, Node& p) { p.scale.x = p.scale.y = 0; }},
        {"parent fully transparent", [](Node&, Node& p) { p.opacity = 0; }},
        {"parent not shown", [](Node&, Node& p) { p.SetActive(false); }},
        {"lets pointers through", [](Node& n, Node&) { n.blocksRaycasts = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, since hide leaves the nodes changed and would spoil the
        // next one.
        Engine engine(Headless());
        Node& root = engine.PersistentRoot();
        Node& below = root.CreateChild("Below");
        below.size = {1080, 1920};
        below.AddPointer();
        // A button away from the centre, drawn over the whole screen's receiver.
        Node& panel = root.CreateChild("Panel");
        Node& button = panel.CreateChild("Home");
        button.position = {0, -600};
        button.size = {300, 120};
        button.AddImage();
        button.AddPointer();
        Input& in = engine.GetInput();
        // The button must be hit before it is hidden. Otherwise the expectations below would hold
        // even if hiding had no effect.
        ASSERT_EQ(in.HitTest({0, -600}), &button);
        c.hide(button, panel);
        EXPECT_EQ(in.HitTest({0, -600}), &below);
        // A zero scale has no inverse. If a default were used in its place, points near the origin
        // could seem to lie inside the button's own 300 × 120 rectangle: {0, 0} and {10, 20} both
        // would, though the button is drawn 600 units lower.
        EXPECT_EQ(in.HitTest({0, 0}), &below) << "the centre of the screen";
        EXPECT_EQ(in.HitTest({10, 20}), &below);
    }
}

// One pointer at a time: a second finger (or a second press without a release) is ignored,
// and the pointer that pressed always gets its release.
TEST(Input, ASecondPointerWhileOneIsHeldIsIgnored) {
    Engine engine(Headless());
    Node& root = engine.PersistentRoot();
    std::vector<std::string> log;
    auto make = [&](const char* name, Vec2 pos) {
        Node& b = root.CreateChild(name);
        b.position = pos;
        b.size = {200, 100};
        b.AddImage();
        PointerReceiver& p = b.AddPointer();
        // Copied into a string that each handler captures by value, so the handlers do not depend
        // on make's parameters after it returns.
        const std::string n = name;
        p.onDown = [&log, n](const PointerEvent&) { log.push_back(n + " down"); };
        p.onUp = [&log, n](const PointerEvent&) { log.push_back(n + " up"); };
        p.onClick = [&log, n](const PointerEvent&) { log.push_back(n + " click"); };
    };
    make("A", {0, 0});
    make("B", {0, 300});
    Input& in = engine.GetInput();
    // The values are arbitrary; they only have to differ from each other.
    const Input::PointerId first = 7, second = 9;
    in.PointerDown({0, 0}, first);
    // The second pointer's press, move and release all fall on B. None of them reaches a handler,
    // and the release does not end the first pointer's hold.
    in.PointerDown({0, 300}, second);
    in.PointerMove({0, 300}, second);
    in.PointerUp({0, 300}, second);
    EXPECT_TRUE(in.IsPointerDown());
    in.PointerUp({0, 0}, first);
    EXPECT_EQ(log, (std::vector<std::string>{"A down", "A up", "A click"}));
    EXPECT_FALSE(in.IsPointerDown());

    log.clear();
    // Both presses use the default id. The second is ignored, so A remains the pressed receiver
    // and the release over B goes to A as "up" without "click".
    in.PointerDown({0, 0});
    in.PointerDown({0, 300});  // the mouse again, without a release
    in.PointerUp({0, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"A down", "A up"})) << "released away from A: no click";
    in.PointerDown({0, 300});
    in.PointerUp({0, 300});
    EXPECT_EQ(log.back(), "B click") << "the next press is taken";

    // A pointer whose release never comes (the application went to the background).
    log.clear();
    in.PointerDown({0, 0}, first);
    // Pausing releases the held pointer: A gets its "up", but no click although the pointer never
    // left it. If the hold stayed, the second pointer's press below would be ignored.
    engine.NotifyPause(true);
    EXPECT_EQ(log, (std::vector<std::string>{"A down", "A up"}));
    in.PointerDown({0, 300}, second);
    in.PointerUp({0, 300}, second);
    EXPECT_EQ(log.back(), "B click");
}

TEST(Resources, PrefabBuildsNamedNodesAndPoolReusesThem) {
    auto dir = std::filesystem::temp_directory_path() / "tessly-prefab-test";
    std::filesystem::create_directories(dir / "Prefabs");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before Instantiate reads it.
    std::ofstream(dir / "Prefabs" / "UI_Tile.json") << R"({"name": "UI_Tile", "size": [128, 140],
        "image": {"texture": "Textures/Tile/face", "slice": [8, 8, 8, 8], "color": "#ff8800"},
        "children": [{"name": "Icon", "pos": [0, 6], "size": [100, 100], "active": false},
                     {"name": "Btn", "button": {"handler": "OnTap"}}]})";
    std::ofstream(dir / "Prefabs" / "Loop.json") << R"({"name": "Loop", "children": [{"prefab": "Prefabs/Loop"}]})";
    EngineOptions o = Headless();
    o.assetRoots = {dir};
    Engine engine(o);
    auto tile = engine.Res().Instantiate("Prefabs/UI_Tile");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->size, (Vec2{128, 140}));
    ASSERT_NE(tile->Find("Icon"), nullptr);
    // Find also returns inactive children, so the flag can be checked on the node itself.
    EXPECT_FALSE(tile->Find("Icon")->ActiveSelf());
    EXPECT_EQ(tile->Find("Btn")->GetPointer()->handler, "OnTap");
    EXPECT_TRUE(tile->GetImage()->sliced);
    // The green byte of #ff8800 is 0x88 = 136, and 136 / 255 is about 0.533.
    EXPECT_FLOAT_EQ(tile->GetImage()->color.g, 0x88 / 255.0f);
    EXPECT_EQ(engine.Res().Instantiate("Prefabs/Missing"), nullptr);
    EXPECT_NE(engine.Res().Instantiate("Prefabs/Loop"), nullptr);  // self-nesting stops, no crash
    EXPECT_FALSE(Resources::IsSafePath("../etc/passwd"));
    EXPECT_FALSE(Resources::IsSafePath("/etc/passwd"));
    // This path starts inside the root but climbs out of it: one level down, then two up. Looking
    // only at its beginning would let it pass.
    EXPECT_FALSE(Resources::IsSafePath("Config/../../x"));

    Node& parent = engine.PersistentRoot().CreateChild("Board");
    // The pool takes the bare name and finds the prefab under Prefabs, whereas Instantiate above
    // is given the folder as well.
    Node* a = engine.Pool().Spawn("UI_Tile", parent);
    ASSERT_NE(a, nullptr);
    engine.Pool().Return(*a);
    EXPECT_EQ(engine.Pool().IdleCount("UI_Tile"), 1u);
    // Getting the same pointer back shows that the idle node is used again and no second one is
    // built.
    EXPECT_EQ(engine.Pool().Spawn("UI_Tile", parent), a);
    EXPECT_EQ(a->Parent(), &parent);
    // After the step below, the pointer a refers to a destroyed node and must not be used. The
    // last Spawn therefore has to build a new tile.
    parent.Destroy();  // the board goes with its tiles; the pool forgets them
    engine.Step(0.016f);
    EXPECT_EQ(engine.Pool().IdleCount("UI_Tile"), 0u);
    EXPECT_NE(engine.Pool().Spawn("UI_Tile", engine.PersistentRoot()), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(Scenes, ChangesApplyBetweenFramesAndBackgroundLoadsWaitForActivation) {
    std::vector<std::string> log;  // outlives the engine, whose scene writes to it when it closes
    Engine engine(Headless());
    engine.Scenes().Register(0, "SplashScreen", [](Node& root) { root.CreateChild("Splash"); });
    engine.Scenes().Register(2, "MenuHome", [&log](Node& root) {
        root.CreateChild("Home").AddBehaviour<Recorder>(&log);
    });
    engine.Scenes().LoadScene(0);
    // LoadScene only queues the change; the index stays -1, for no scene, until the next step
    // applies it.
    EXPECT_EQ(engine.Scenes().ActiveIndex(), -1);
    engine.Step(0.016f);
    EXPECT_EQ(engine.Scenes().ActiveName(), "SplashScreen");
    auto load = engine.Scenes().LoadSceneAsync(2);
    // Set before any time passes, so the load cannot activate by itself. Progress then stops at
    // 0.9 however long the engine runs.
    load->allowSceneActivation = false;
    engine.Advance(0.5);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_TRUE(log.empty());  // built but not running
    EXPECT_EQ(engine.Scenes().ActiveName(), "SplashScreen");
    load->allowSceneActivation = true;
    engine.Step(0.016f);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.Scenes().ActiveName(), "MenuHome");
    // The step that activates the scene brings "awake" and "enable" only; "start" is not yet in
    // the log after it.
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
}

TEST(Resources, AFolderAliasReadsTheFilesItsFolderLacksFromTheNamedFolder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tessly-alias-test";
    // Clears what an interrupted run may have left, since a stray file could answer a lookup that
    // has to fail.
    fs::remove_all(dir);
    fs::create_directories(dir / "LevelDataDefault");
    fs::create_directories(dir / "LevelData" / "Version_2");
    std::ofstream(dir / "LevelDataDefault" / "1.json") << "[1]";
    std::ofstream(dir / "LevelDataDefault" / "2.json") << "[2]";
    // The alias file stands beside the folder whose name it carries, and its text names the target
    // from the asset root. No Version_1 folder exists at all, while Version_2 has both a folder
    // and an alias.
    std::ofstream(dir / "LevelData" / "Version_1.alias") << "LevelDataDefault\n";
    std::ofstream(dir / "LevelData" / "Version_2.alias") << "LevelDataDefault\n";
    std::ofstream(dir / "LevelData" / "Version_2" / "2.json") << "[22]";  // its own file wins
    std::ofstream(dir / "LevelData" / "Version_3.alias") << "../outside\n";

    Resources res;
    res.SetRoots({dir});
    EXPECT_EQ(res.LoadText("LevelData/Version_1/1"), "[1]");
    // The fallback works file by file: the folder Version_2 exists but lacks 1.json, so that one
    // file comes from the default folder.
    EXPECT_EQ(res.LoadText("LevelData/Version_2/1"), "[1]");
    EXPECT_EQ(res.LoadText("LevelData/Version_2/2"), "[22]");
    EXPECT_FALSE(res.LoadText("LevelData/Version_1/3")) << "the named folder lacks it too";
    EXPECT_FALSE(res.LoadText("LevelData/Version_3/1")) << "an alias out of the root is not followed";
    // Resolve tries the given extensions and returns the path of the real file in the target
    // folder, not the path under the alias.
    EXPECT_EQ(res.Resolve("LevelData/Version_1/2", {".json"}), dir / "LevelDataDefault" / "2.json");
    fs::remove_all(dir);
}

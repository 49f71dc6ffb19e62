// The editor driven through its own script, as an author drives it with keys and typed
// fields: a level drawn on an empty grid, saved, reopened, edited with typed offsets and
// layer positions, undone and redone; shipped levels opened with the output elsewhere; and
// clicks off the board refused at once; and the difficulty of the map being edited.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "editor/EditorScreen.h"
#include "editor/EditorScript.h"
#include "editor/MapCreator.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"

using namespace Brivane::Tessly::MapEditor;
namespace fs = std::filesystem;

namespace {

class EditorScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tessly-editor-script-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        o.assetRoots = {dir, TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        e = std::make_unique<engine::Engine>(o);
        std::string error;
        ASSERT_TRUE(e->Init(&error)) << error;
        creator = &CreateEditorScreen(*e, e->PersistentRoot(), dir);
        creator->SetEcho(nullptr);
        creator->Model().OnChangeLayer(0, 0, 0);
        script = std::make_unique<EditorScript>(*e, *creator);
        Run("step 0.05");
    }
    void TearDown() override { fs::remove_all(dir); }

    nlohmann::json Run(const std::string& line) { return script->Execute(line); }
    // Runs lines that must all succeed.
    void Ok(std::initializer_list<std::string> lines) {
        for (const std::string& l : lines) {
            nlohmann::json r = Run(l);
            ASSERT_TRUE(r.value("ok", false)) << l << " → " << r.dump();
        }
    }
    // Focuses a field, replaces its text and commits it with Enter.
    void Type(const std::string& field, const std::string& text) {
        Ok({"button " + field, "key ctrl+a", "type " + text, "key Return"});
    }
    nlohmann::json State() { return Run("state"); }

    fs::path dir;
    std::unique_ptr<engine::Engine> e;
    MapCreator* creator = nullptr;
    std::unique_ptr<EditorScript> script;
};

TEST_F(EditorScriptTest, ALevelFromAnEmptyGridIsSavedReopenedEditedAndUndone) {
    Type("FieldLevel", "42");
    Type("FieldVersion", "3");
    EXPECT_EQ(State()["file"], "LevelData/Version_3/42.json");
    Ok({"place 0 0", "place 1 0", "place 2 0"});
    nlohmann::json saved = Run("save");
    ASSERT_TRUE(saved["ok"].get<bool>()) << saved.dump();
    ASSERT_TRUE(fs::exists(dir / "LevelData/Version_3/42.json"));

    Ok({"clear", "load"});
    EXPECT_EQ(State()["tiles"], 3);

    // A half step typed into the offset: the next tile lands between the columns.
    Type("FieldOffsetX", "0.5");
    EXPECT_EQ(State()["offset"], (nlohmann::json{0.5, 0}));
    const engine::Vec2 centre = creator->EditArea()->WorldPosition();
    nlohmann::json click =
        Run("click " + std::to_string(centre.x + 10) + " " + std::to_string(centre.y + 80));
    ASSERT_TRUE(click["placed"].get<bool>()) << State().dump();
    const float halfStepX = creator->Model().Cells().back().Position.x;
    EXPECT_FLOAT_EQ(std::fmod(std::abs(halfStepX), 128.0f), 64.0f) << halfStepX;
    // A second layer at typed x and y, one tile on it.
    Type("FieldLayerX", "50");
    Type("FieldLayerY", "-50");
    Ok({"button OnButtonAddLayer", "place 0 0"});
    nlohmann::json s = State();
    ASSERT_EQ(s["layers"].size(), 2u);
    EXPECT_EQ(s["layers"][1]["x"], 50);
    EXPECT_EQ(s["layers"][1]["y"], -50);
    EXPECT_EQ(s["tiles"], 5);

    // Ctrl+Z takes back the tile, then the layer, then the half-step tile; Ctrl+Y brings
    // them back in order.
    Ok({"key ctrl+z"});
    EXPECT_EQ(State()["tiles"], 4);
    Ok({"key ctrl+z"});
    EXPECT_EQ(State()["layers"].size(), 1u);
    Ok({"key ctrl+z"});
    EXPECT_EQ(State()["tiles"], 3);
    nlohmann::json none = Run("key ctrl+z");
    EXPECT_EQ(none["message"], "nothing to undo") << "the load starts the history afresh";
    Ok({"key ctrl+y", "key ctrl+y", "key ctrl+shift+z"});
    s = State();
    EXPECT_EQ(s["tiles"], 5);
    EXPECT_EQ(s["layers"].size(), 2u);
    // A new edit forgets what could be redone.
    Ok({"key ctrl+z", "layer 0", "remove 0 0", "key ctrl+y"});
    EXPECT_EQ(State()["tiles"], 3);
    EXPECT_EQ(Run("key ctrl+y")["message"], "nothing to redo");
}

TEST_F(EditorScriptTest, TypedFieldsRefuseWhatIsNotANumberInRange) {
    Type("FieldLevel", "7");
    // Letters never reach a number field; a level of 0 is not committed.
    Ok({"button FieldLevel", "key ctrl+a", "type x0", "key Return", "key Escape"});
    EXPECT_EQ(State()["level"], 7);
    nlohmann::json r = Run("type 5");
    EXPECT_FALSE(r["ok"].get<bool>()) << "no field has the focus after Escape";
    // Tab walks the fields: from the level to the version.
    Ok({"button FieldLevel", "key Tab", "type 0", "key Return"});
    EXPECT_EQ(State()["version"], 0);
    EXPECT_EQ(State()["file"], "LevelDataDefault/7.json");
}

TEST_F(EditorScriptTest, AShippedLevelOpensWithTheOutputElsewhereAndSavesThere) {
    Type("FieldLevel", "1");
    nlohmann::json r = Run("load");
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    EXPECT_GT(State()["tiles"].get<int>(), 0);
    r = Run("save");
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    EXPECT_TRUE(fs::exists(dir / "LevelData/Version_1/1.json"));
}

TEST_F(EditorScriptTest, AClickOffTheBoardPlacesNothingAndSaysWhy) {
    const engine::Vec2 centre = creator->EditArea()->WorldPosition();
    // Inside the edit area, far beyond the board's edge.
    const float x = centre.x + 520, y = centre.y;
    nlohmann::json r = Run("click " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_FALSE(r["placed"].get<bool>());
    EXPECT_NE(State()["message"].get<std::string>().find("outside the board area"), std::string::npos)
        << State().dump();
    r = Run("click " + std::to_string(centre.x) + " " + std::to_string(centre.y));
    EXPECT_TRUE(r["placed"].get<bool>());
}

TEST_F(EditorScriptTest, PlayLevelSavesAndStartsTheGameOnIt) {
    std::vector<std::vector<std::string>> started;
    creator->SetLauncher([&](const std::vector<std::string>& argv, std::string*) {
        started.push_back(argv);
        return true;
    });
    Type("FieldLevel", "12");
    Ok({"place 0 0"});
    Ok({"button OnButtonPlay"});
    EXPECT_TRUE(started.empty()) << "a map that cannot be saved is not played";
    EXPECT_NE(State()["message"].get<std::string>().find("not a multiple of 3"), std::string::npos);
    Ok({"place 1 0", "place 2 0", "button OnButtonPlay"});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "LevelData/Version_1/12.json"));
    const std::vector<std::string>& argv = started[0];
    EXPECT_EQ(fs::path(argv[0]).filename(), "tessly");
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()),
              (std::vector<std::string>{"--assets", fs::absolute(dir).string(), "--level", "12"}));
}

TEST_F(EditorScriptTest, TheMapAsItStandsIsMeasuredOnDemandAndAfterEverySave) {
    EXPECT_TRUE(State()["difficulty"].is_null()) << "nothing is measured before it is asked";
    // Level 42 ships with a board of its own; the editor measures the three tiles drawn here.
    Type("FieldLevel", "42");
    Ok({"place 0 0", "place 1 0", "place 2 0", "button OnButtonMeasure"});
    nlohmann::json d = State()["difficulty"];
    EXPECT_EQ(d["tiles"], 3) << d.dump();
    EXPECT_EQ(d["solvable_deals"], 10);
    EXPECT_EQ(d["deals"], 10);
    EXPECT_EQ(d["win_rate"], 1.0);
    EXPECT_EQ(d["stale"], false);
    EXPECT_NE(creator->DifficultyLine().find("the solver wins 10 of 10 deals"), std::string::npos)
        << creator->DifficultyLine();

    // An edit leaves the numbers standing, marked as older than the map; a map that cannot be
    // played is not measured and says why.
    Ok({"place 3 0"});
    EXPECT_EQ(State()["difficulty"]["stale"], true);
    nlohmann::json refused = Run("measure");
    EXPECT_FALSE(refused["ok"].get<bool>());
    EXPECT_NE(refused["difficulty"].value("error", "").find("not a multiple of 3"), std::string::npos)
        << refused.dump();

    // A save measures what it wrote.
    Ok({"place 0 1", "place 1 1", "save", "step 0.02"});
    d = State()["difficulty"];
    EXPECT_EQ(d["tiles"], 6) << d.dump();
    EXPECT_EQ(d["stale"], false);
    EXPECT_EQ(d["deals"], 10);
}

#ifdef TESSLY_LEVELS_BIN
TEST_F(EditorScriptTest, AShippedLevelMeasuresAsTheLevelToolMeasuresIt) {
    Type("FieldLevel", "60");
    Ok({"load", "measure"});
    const nlohmann::json d = State()["difficulty"];
    const std::string cmd = std::string(TESSLY_LEVELS_BIN) + " solve '" + TESSLY_ASSETS_DIR +
                            "' 60 --playouts 10 --reference-playouts 100 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
    std::smatch solver, reference, tiles;
    ASSERT_TRUE(std::regex_search(out, solver, std::regex("solver: (\\d+) of (\\d+) deals"))) << out;
    ASSERT_TRUE(std::regex_search(out, reference, std::regex("reference player: (\\d+) of (\\d+)"))) << out;
    ASSERT_TRUE(std::regex_search(out, tiles, std::regex("(\\d+) tiles"))) << out;
    EXPECT_EQ(d["solvable_deals"], std::stoi(solver[1])) << d.dump() << "\n" << out;
    EXPECT_EQ(d["deals"], std::stoi(solver[2]));
    EXPECT_EQ(d["reference_deals"], std::stoi(reference[2]));
    EXPECT_DOUBLE_EQ(d["win_rate"].get<double>(), std::stod(reference[1]) / std::stod(reference[2]));
    EXPECT_EQ(d["tiles"], std::stoi(tiles[1]));
}
#endif

}  // namespace

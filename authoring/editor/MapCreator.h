// The editor screen's logic: the edit area with the grid and the layers, the preview tile
// under the pointer, placing (left button) and removing (right button) on the selected
// layer, fitting the map to the area, and saving and loading through the map model. The
// nodes mirror the model and are rebuilt whenever it changes.
#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/LevelDifficulty.h"
#include "editor/MapEditorModel.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"

namespace engine {
class Engine;
}

namespace Brivane::Tessly::MapEditor {

class MapCreator : public engine::Behaviour {
  public:
    // The edit area above the panel, canvas units (the canvas is 1080 x 1920, y up).
    static constexpr float EDIT_AREA_TOP = 960;
    static constexpr float EDIT_AREA_BOTTOM = -400;
    static constexpr float MARKER_INSET = 20;  // the fit markers lie this far inside the area
    static constexpr engine::Color PREVIEW_TINT{1, 0.3f, 0.3f, 1};
    static constexpr float SHIFT_STEP = 50;  // file units: half a tile

    explicit MapCreator(std::filesystem::path outputRoot);

    // Builds the edit area under `parent` and attaches the editor to it.
    static MapCreator& Create(engine::Engine& engine, engine::Node& parent, std::filesystem::path outputRoot);

    void Update(float deltaTime) override;
    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) reach the editor while it is enabled.
    void OnEnable() override;
    void OnDisable() override;
    bool Undo();
    bool Redo();

    MapEditorModel& Model() { return m_model; }
    const MapEditorModel& Model() const { return m_model; }
    const std::filesystem::path& OutputRoot() const { return m_outputRoot; }
    // Where levels are read from, in order: the output folder, then the shipped assets.
    void SetReadRoots(std::vector<std::filesystem::path> roots) { m_readRoots = std::move(roots); }

    // Pointer actions at a canvas position; false when nothing changed.
    bool OnLeftButton(engine::Vec2 world);
    bool OnRightButton(engine::Vec2 world);
    // Right presses arrive outside the frame (from the window's events); they are handled
    // in the next Update.
    void QueueRightButton(engine::Vec2 world) { m_rightPresses.push_back(world); }
    // The pointer is over the edit area, not over the panel.
    bool IsOverEditArea(engine::Vec2 world) const;
    // The grid position under a canvas point, in the selected layer's space.
    engine::Vec3 GridPositionAt(engine::Vec2 world) const;

    EditorResult SaveMap();
    EditorResult LoadMap();
    // Saves the level and starts the game on it: `tessly --assets OUTPUT --level N`.
    // False (and says why) when the level cannot be saved or the game cannot start.
    bool PlayLevel();
    // Starts a program with its arguments (argv[0] is the program); replaced by tests.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;
    void SetLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
    // The game next to the editor (both are built into one folder).
    static std::filesystem::path GameBinary();
    // Measures the map as it stands on a worker thread: the solver's verdict on a few deals
    // and the reference player's win rate (also after every save). False (and says why) when
    // the map cannot be measured; `quiet` keeps the status line as it is.
    bool Measure(bool quiet = false);
    LevelDifficulty& Difficulty() { return m_difficulty; }
    const LevelDifficulty& Difficulty() const { return m_difficulty; }
    // The last measurement is of an older map than the one shown.
    bool DifficultyIsStale() const;
    // What the difficulty line above the map says.
    std::string DifficultyLine() const;
    // Scales the map to fit between the area's markers, or centres it vertically.
    void OnUpdateMapSize();

    // Tells the author (status line and standard output).
    void Say(const std::string& message);
    const std::string& LastMessage() const { return m_lastMessage; }
    void SetLockEdit(bool lock) { m_lockEdit = lock; }
    // Where messages are echoed besides the status line (stdout by default; nullptr: nowhere).
    void SetEcho(std::FILE* stream) { m_echo = stream; }

    // Redraws the layers now when the model changed.
    void Refresh();
    engine::Node* EditArea() const { return m_editArea; }
    engine::Node* BoardGame() const { return m_transBoardGame; }
    engine::Node* Preview() const { return m_cellPreview; }
    engine::Node* LayerNode(int layerZ) const;

  private:
    void Rebuild();
    void DrawLattice();
    engine::Node& CreateCell(engine::Node& layer, const engine::Vec3& position, int picture);
    void UpdatePreview();

    std::filesystem::path m_outputRoot;
    std::vector<std::filesystem::path> m_readRoots;
    int m_keyListener = 0;
    Launcher m_launcher;
    MapEditorModel m_model;
    engine::Node* m_editArea = nullptr;
    engine::Node* m_transBoardGame = nullptr;
    engine::Node* m_transBoardItem = nullptr;
    engine::Node* m_lattice = nullptr;
    engine::Node* m_transBoardGrid = nullptr;
    engine::Node* m_cellPreview = nullptr;
    engine::Text* m_difficultyText = nullptr;
    std::vector<std::pair<int, engine::Node*>> m_layerNodes;  // z → layer object
    std::vector<engine::Vec2> m_rightPresses;
    std::string m_lastMessage;
    int m_drawnRevision = -1;
    bool m_lockEdit = false;
    std::FILE* m_echo = stdout;
    // Last, so a running measurement stops before the rest of the editor goes.
    LevelDifficulty m_difficulty;
};

}  // namespace Brivane::Tessly::MapEditor

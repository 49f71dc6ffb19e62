// The editor screen: nodes for the grid, layers, tiles and preview; pointer editing; fitting.
#include "editor/MapCreator.h"

#include <SDL_keycode.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "board/BoardLayout.h"
#include "board/GameConstant.h"
#include "board/LevelFileData.h"
#include "engine/EngineCore.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/input/Input.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"

namespace Brivane::Tessly::MapEditor {

namespace {
// Shows the map model as a tree of nodes and turns pointer and key input into edits of it. The
// model holds the truth: Refresh compares its revision with the one last drawn, and Rebuild then
// replaces all layer and tile nodes, so pointers to those nodes last only until the next rebuild.
// Each Update takes a finished difficulty result, redraws, applies queued right presses and then
// moves the preview. Saving also starts a measurement, and playing a level saves it first.
constexpr int PICTURE_COUNT = 76;
constexpr engine::Color AREA_COLOR{0.11f, 0.13f, 0.19f, 1};
constexpr engine::Color BOARD_COLOR{0.18f, 0.21f, 0.29f, 1};
constexpr engine::Color LATTICE_COLOR{1, 1, 1, 0.07f};

// The parent owns the new node, so the reference is valid only while that node lives. With
// `raycast` false the block is drawn but lets the pointer through to what lies behind it.
engine::Node& Plain(engine::Node& parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                    engine::Color color, bool raycast) {
    engine::Node& n = parent.CreateChild(name);
    n.position = pos;
    n.size = size;
    engine::Image& img = n.AddImage();
    img.color = color;
    img.raycastTarget = raycast;
    return n;
}

void Tint(engine::Node& cell, engine::Color color) {
    if (engine::Image* img = cell.GetImage()) img->color = color;
    // Only the first child is tinted along with the cell itself; deeper nodes keep their colours.
    if (cell.ChildCount() > 0) {
        if (engine::Image* img = cell.Child(0).GetImage()) img->color = color;
    }
}
}  // namespace

namespace {
// Starts the program without waiting for it; a child that has ended is reaped later.
bool Spawn(const std::vector<std::string>& argv, std::string* error) {
    // Clears ended children without blocking. The loop stops at 0 (children still running) or -1
    // (none left). As -1 asks for any child, it would also collect children started elsewhere in
    // this process.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    std::vector<char*> args;
    // The pointers borrow from `argv`, which must stay unchanged until the spawn returns. The cast
    // is there because posix_spawn takes non-const pointers.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end with a null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    // argv[0] is used as a path with no search through PATH, so `argv` must not be empty. A
    // failure comes back as the return value, not through errno.
    const int rc = posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    return true;
}
}  // namespace

std::filesystem::path MapCreator::GameBinary() {
    // The link names the running editor, so /opt/x/editor gives /opt/x/tessly. If it cannot be
    // read, the current directory is used.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path() : self.parent_path()) / "tessly";
}

bool MapCreator::PlayLevel() {
    // The game reads the level from files, so unsaved edits must be written first. On failure
    // SaveMap has already reported the reason.
    EditorResult saved = SaveMap();
    if (!saved.Ok) return false;
    if (m_model.Version() != 1 && m_model.Version() != MapEditorModel::DEFAULT_VERSION)
        Say(saved.Message + "; the game plays level data version 1 unless its settings say otherwise");
    std::error_code ec;
    // An absolute path does not depend on the directory the game works in. If it cannot be formed,
    // the path is passed as it was given.
    const std::filesystem::path output = std::filesystem::absolute(m_outputRoot, ec);
    const std::vector<std::string> argv{GameBinary().string(), "--assets",
                                        (ec ? m_outputRoot : output).string(), "--level",
                                        std::to_string(m_model.Level())};
    std::string error;
    // A launcher that has been set takes the place of the real process start and receives the same
    // arguments.
    const bool started = m_launcher ? m_launcher(argv, &error) : Spawn(argv, &error);
    if (!started) {
        Say("not started: " + error);
        return false;
    }
    Say("playing level " + std::to_string(m_model.Level()) + " in the game");
    return true;
}

MapCreator::MapCreator(std::filesystem::path outputRoot) : m_outputRoot(std::move(outputRoot)) {
    // Order matters: files in the output folder come before the shipped ones, so saved work is
    // read back first.
    m_readRoots = {m_outputRoot};
    std::error_code ec;
    const std::filesystem::path shipped = TESSLY_ASSETS_DIR;
    // Compares the folders themselves, not their spelling, so a link to the shipped folder is not
    // listed twice. If the output folder does not exist yet, the call yields false and the shipped
    // folder is added.
    if (!std::filesystem::equivalent(m_outputRoot, shipped, ec)) m_readRoots.push_back(shipped);
}

void MapCreator::OnEnable() {
    engine::Engine* e = GetEngine();
    // Zero means no listener, so enabling twice does not register a second one.
    if (!e || m_keyListener) return;
    m_keyListener = e->GetInput().AddKeyListener([this](const engine::KeyPress& k) {
        if (!k.ctrl || m_lockEdit) return false;
        // The comma expression returns true even when there was nothing to undo, so Ctrl+Z counts
        // as handled whenever editing is not locked.
        if (k.key == SDLK_z && !k.shift) return Undo(), true;
        if (k.key == SDLK_y || (k.key == SDLK_z && k.shift)) return Redo(), true;
        return false;
    });
}

void MapCreator::OnDisable() {
    // The listener captures `this`, so it must go before the object does. Clearing the id lets
    // OnEnable register again.
    if (engine::Engine* e = GetEngine(); e && m_keyListener) e->GetInput().RemoveKeyListener(m_keyListener);
    m_keyListener = 0;
}

bool MapCreator::Undo() {
    const bool done = m_model.Undo();
    Say(done ? "undone" : "nothing to undo");
    Refresh();
    return done;
}

bool MapCreator::Redo() {
    const bool done = m_model.Redo();
    Say(done ? "redone" : "nothing to redo");
    Refresh();
    return done;
}

MapCreator& MapCreator::Create(engine::Engine& engine, engine::Node& parent,
                               std::filesystem::path outputRoot) {
    engine::Node& root = parent.CreateChild("MapCreator");
    root.Stretch();
    const float areaHeight = EDIT_AREA_TOP - EDIT_AREA_BOTTOM;
    engine::Node& area = Plain(root, "EditArea", {0, (EDIT_AREA_TOP + EDIT_AREA_BOTTOM) / 2},
                               {1080, areaHeight}, AREA_COLOR, true);
    MapCreator& creator = root.AddBehaviour<MapCreator>(std::move(outputRoot));
    creator.m_editArea = &area;
    // Ties measurements to the engine's job count, which is what lets a headless frame wait for
    // the worker.
    creator.m_difficulty.SetJobs(&engine.MainThread());
    // The callback keeps a reference to the creator, which sits on the root node above this area.
    area.AddPointer().onDown = [&creator](const engine::PointerEvent& e) { creator.OnLeftButton(e.world); };
    // Two nested nodes keep the fit in two parts: BoardGame carries the scale and BoardItem the
    // vertical shift.
    creator.m_transBoardGame = &area.CreateChild("BoardGame");
    creator.m_transBoardGame->size = {1080, areaHeight};
    creator.m_transBoardItem = &creator.m_transBoardGame->CreateChild("BoardItem");
    creator.m_transBoardItem->size = {1080, areaHeight};
    Plain(*creator.m_transBoardItem, "BoardArea", {0, 0},
          {AuthoredBoardArea::HALF_WIDTH * 2, AuthoredBoardArea::HALF_HEIGHT * 2}, BOARD_COLOR, false);
    creator.m_lattice = &creator.m_transBoardItem->CreateChild("Lattice");
    creator.m_transBoardGrid = &creator.m_transBoardItem->CreateChild("BoardGrid");
    creator.m_transBoardGrid->size = {1080, areaHeight};
    // The difficulty line along the top of the area, over the map.
    engine::Node& line = area.CreateChild("Difficulty");
    line.position = {0, areaHeight / 2 - 28};
    line.size = {1040, 40};
    engine::Text& text = line.AddText();
    text.size = 28;
    text.color = {0.86f, 0.89f, 0.96f, 1};
    creator.m_difficultyText = &text;
    // Comes after all nodes are wired, because a redraw uses the lattice and grid nodes without
    // checking them.
    creator.Refresh();
    return creator;
}

void MapCreator::Say(const std::string& message) {
    m_lastMessage = message;
    if (m_echo) {
        std::fprintf(m_echo, "%s\n", message.c_str());
        std::fflush(m_echo);
    }
}

engine::Node* MapCreator::LayerNode(int layerZ) const {
    for (const auto& [z, node] : m_layerNodes)
        if (z == layerZ) return node;
    return nullptr;
}

bool MapCreator::IsOverEditArea(engine::Vec2 world) const {
    engine::Engine* engine = GetEngine();
    if (!engine || !m_editArea) return false;
    // The first node hit must be the area itself. A panel or another raycast target over the map
    // therefore blocks editing there.
    return engine->GetInput().HitTest(world) == m_editArea;
}

engine::Vec3 MapCreator::GridPositionAt(engine::Vec2 world) const {
    engine::Node* layer = LayerNode(m_model.CurrentLayerZ());
    // Layers may be shifted, so the pointer is read in the selected layer's own space, the one its
    // tiles are stored in. Without a layer node the grid's space is used.
    const engine::Vec2 local = layer ? layer->WorldToLocal(world) : m_transBoardGrid->WorldToLocal(world);
    return m_model.GridPosition(local);
}

bool MapCreator::OnLeftButton(engine::Vec2 world) {
    if (m_lockEdit || !m_model.HasSelectedLayer() || !IsOverEditArea(world)) return false;
    std::string why;
    if (!m_model.PlaceCell(GridPositionAt(world), &why)) {
        Say(why);
        return false;
    }
    Refresh();  // the preview is made again under the new tile
    return true;
}

bool MapCreator::OnRightButton(engine::Vec2 world) {
    if (m_lockEdit || !m_model.HasSelectedLayer() || !IsOverEditArea(world)) return false;
    // Unlike a refused placement, a right press on an empty place gives no message.
    if (!m_model.RemoveCell(GridPositionAt(world))) return false;
    Refresh();
    return true;
}

EditorResult MapCreator::SaveMap() {
    EditorResult r = m_model.SaveMap(m_outputRoot);
    Say(r.Message);
    // Quiet, so that the save's message stays the last one shown.
    if (r.Ok) Measure(true);
    return r;
}

bool MapCreator::Measure(bool quiet) {
    if (std::string problem = m_model.CheckSave(); !problem.empty()) {
        // Refusing also abandons a running measurement and replaces the old result, so figures for
        // an earlier map do not stay on screen.
        m_difficulty.Refuse(problem, m_model.Revision());
        if (!quiet) Say("not measured: " + problem);
        return false;
    }
    m_difficulty.Start(m_model.BuildBoardData(), m_model.Level(), m_model.Version(), m_readRoots,
                       m_model.Revision());
    if (!quiet) Say("measuring level " + std::to_string(m_model.Level()));
    return true;
}

bool MapCreator::DifficultyIsStale() const {
    const auto& r = m_difficulty.Result();
    // Any change of revision since the measurement makes it stale. While a new one is running, the
    // answer is false.
    return !m_difficulty.Measuring() && r && r->Revision != m_model.Revision();
}

std::string MapCreator::DifficultyLine() const {
    if (m_difficulty.Measuring()) {
        return "difficulty: measuring... (" + std::to_string(m_difficulty.Progress()) + " of " +
               std::to_string(m_difficulty.Options().SolverDeals) + " solver deals)";
    }
    const auto& r = m_difficulty.Result();
    if (!r) return "difficulty: press Measure";
    return r->Describe() + (DifficultyIsStale() ? "  ·  before the last edits" : "");
}

EditorResult MapCreator::LoadMap() {
    EditorResult r = m_model.LoadMap(m_readRoots);
    Say(r.Message);
    Refresh();
    // Must follow Refresh, since the fit reads the positions of the tile nodes that Refresh
    // creates.
    if (r.Ok) OnUpdateMapSize();
    return r;
}

void MapCreator::Update(float) {
    if (m_difficulty.Poll()) {
        // A result tells the terminal; the status line keeps the last action (a save).
        const auto& r = *m_difficulty.Result();
        if (r.Ok && m_echo) {
            std::fprintf(m_echo, "%s\n", r.Describe().c_str());
            std::fflush(m_echo);
        } else if (!r.Ok) {
            Say(r.Describe());
        }
    }
    if (m_difficultyText) m_difficultyText->text = DifficultyLine();
    // Layer nodes must match the model before the presses and the preview look them up by Z.
    Refresh();
    std::vector<engine::Vec2> presses;
    // Taking the whole queue first leaves it empty, so a press queued while these are handled
    // waits for the next frame and cannot disturb the loop.
    presses.swap(m_rightPresses);
    for (engine::Vec2 p : presses) OnRightButton(p);
    UpdatePreview();
}

void MapCreator::Refresh() {
    // Makes the call cheap enough for each frame: nothing is rebuilt while the revision stands
    // still. A change that leaves the revision alone would not be drawn.
    if (m_drawnRevision == m_model.Revision()) return;
    m_drawnRevision = m_model.Revision();
    Rebuild();
}

void MapCreator::DrawLattice() {
    // Counting upward relies on Destroy leaving the child in the list for now. If it were removed
    // at once, every second child would be skipped.
    for (std::size_t i = 0; i < m_lattice->ChildCount(); ++i) m_lattice->Child(i).Destroy();
    // Every place a tile fits inside the board area on the current (offset) grid.
    const float hw = AuthoredBoardArea::HALF_WIDTH - GameConstant::TILE_HALF_WIDTH_DATA;
    const float hh = AuthoredBoardArea::HALF_HEIGHT - GameConstant::TILE_HALF_HEIGHT_DATA;
    for (int row = -8; row <= 8; ++row) {
        // Rows are grid steps around the centre: row 2 with an offset of 0.5 lies at 2.5 * STEP_Y.
        // The 0.01 below keeps rounding from dropping spots exactly on the edge.
        const float y = (float(row) + m_model.CellOffsetY()) * MapEditorModel::STEP_Y;
        if (std::fabs(y) > hh + 0.01f) continue;
        for (int col = -8; col <= 8; ++col) {
            const float x = (float(col) + m_model.CellOffsetX()) * MapEditorModel::STEP_X;
            if (std::fabs(x) > hw + 0.01f) continue;
            Plain(*m_lattice, "Spot", {x, y}, {120, 132}, LATTICE_COLOR, false);
        }
    }
}

engine::Node& MapCreator::CreateCell(engine::Node& layer, const engine::Vec3& position, int picture) {
    std::unique_ptr<engine::Node> made;
    if (engine::Engine* engine = GetEngine()) made = engine->Res().Instantiate("Prefabs/UI_Tile");
    if (!made) {
        // Without the tile template the tile is a plain block.
        made = std::make_unique<engine::Node>("UI_Tile");
        made->size = {128, 140};
        made->AddImage().color = {0.95f, 0.93f, 0.86f, 1};
    }
    // Ownership passes to the layer; the returned reference stays usable until the layer or the
    // cell is destroyed.
    engine::Node& cell = layer.AddChild(std::move(made));
    cell.position = {position.x, position.y};
    // The picture number wraps at PICTURE_COUNT, so 80 becomes tile_4. A template without an Icon
    // image keeps its own look.
    if (engine::Node* icon = cell.Find("Icon"); icon && icon->GetImage())
        icon->GetImage()->texture = "Textures/Tiles/tile_" + std::to_string(picture % PICTURE_COUNT);
    return cell;
}

void MapCreator::Rebuild() {
    DrawLattice();
    for (auto& [z, node] : m_layerNodes) node->Destroy();
    m_layerNodes.clear();
    // The preview was a child of one of the layers just destroyed, so its pointer must be dropped
    // with them.
    m_cellPreview = nullptr;
    const auto selected = m_model.SelectedLayerIndex();
    const auto& layers = m_model.Layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const ItemLayerData& data = layers[i];
        engine::Node& layer = m_transBoardGrid->CreateChild("Layer " + std::to_string(data.Z));
        layer.size = m_transBoardGrid->size;
        // Shown where the game puts it: file units scaled to board units.
        layer.position = {data.Position.x * GameConstant::TILE_SIZE_X,
                          data.Position.y * GameConstant::TILE_SIZE_Y};
        // With no layer selected, all layers are shown in full.
        if (selected) {
            // Below the selected layer half transparent, above it hidden.
            if (i < *selected) layer.opacity = 0.5f;
            if (i > *selected) layer.SetActive(false);
        }
        int index = 0;
        for (const ItemCellData& cell : m_model.Cells()) {
            if (cell.LayerZ != data.Z) continue;
            // The picture is only for display and comes from the tile's place in its layer: in
            // layer 1 the first tiles get 16, 23 and 30.
            engine::Node& n = CreateCell(layer, cell.Position, index * 7 + data.Z * 13 + 3);
            n.SetName("Cell " + std::to_string(index));
            ++index;
        }
        m_layerNodes.emplace_back(data.Z, &layer);
    }
}

void MapCreator::UpdatePreview() {
    engine::Engine* engine = GetEngine();
    engine::Node* layer = LayerNode(m_model.CurrentLayerZ());
    const engine::Vec2 pointer = engine ? engine->GetInput().PointerPosition() : engine::Vec2{};
    const bool show = !m_lockEdit && layer && m_model.HasSelectedLayer() && IsOverEditArea(pointer);
    if (!show) {
        if (m_cellPreview) m_cellPreview->SetActive(false);
        return;
    }
    // The preview's position is in layer space, so it must hang under the selected layer. It is
    // made again after a layer change or a rebuild.
    if (!m_cellPreview || m_cellPreview->Parent() != layer) {
        if (m_cellPreview) m_cellPreview->Destroy();
        m_cellPreview = &CreateCell(*layer, {}, 0);
        Tint(*m_cellPreview, PREVIEW_TINT);
        for (std::size_t i = 0; i < m_cellPreview->ChildCount(); ++i) {
            // A preview that caught the pointer would itself be the node hit. The edit area test
            // would then fail, hiding the preview and refusing presses under it.
            if (engine::Image* img = m_cellPreview->Child(i).GetImage()) img->raycastTarget = false;
        }
        if (engine::Image* img = m_cellPreview->GetImage()) img->raycastTarget = false;
    }
    const engine::Vec3 c = GridPositionAt(pointer);
    m_cellPreview->SetActive(true);
    m_cellPreview->position = {c.x, c.y};
    char name[96];
    std::snprintf(name, sizeof name, "Preview cell (%.1f, %.1f, %.1f)", double(c.x), double(c.y),
                  double(c.z));
    m_cellPreview->SetName(name);
}

void MapCreator::OnUpdateMapSize() {
    if (!m_editArea) return;
    // Undoes the previous fit before measuring; otherwise each call would build on the last scale
    // and shift.
    m_transBoardGame->scale = {1, 1};
    m_transBoardItem->position = {0, 0};
    std::vector<engine::Vec2> positions;
    for (const auto& [z, layer] : m_layerNodes) {
        for (std::size_t i = 0; i < layer->ChildCount(); ++i) {
            engine::Node& cell = layer->Child(i);
            // The preview is no part of the map, and nodes waiting to be destroyed are leftovers.
            // Tiles on hidden layers do count, so the fit does not change with the selected layer.
            if (&cell == m_cellPreview || cell.IsPendingDestroy()) continue;
            positions.push_back(m_editArea->WorldToLocal(cell.WorldPosition()));
        }
    }
    if (positions.empty()) return;
    const BoardExtent extent = BoardExtent::Measure(positions);
    const float half = (EDIT_AREA_TOP - EDIT_AREA_BOTTOM) / 2 - MARKER_INSET;
    BoardMarkers markers{half, -half, -540 + MARKER_INSET, 540 - MARKER_INSET};
    const float h = markers.Top - markers.Bottom;
    // Positive means the map sticks out past that marker, negative means there is room to spare.
    const float overTop = extent.MaxY - markers.Top, overBottom = markers.Bottom - extent.MinY;
    engine::Engine* engine = GetEngine();
    const engine::Vec2 screen = engine ? engine->ScreenSize() : engine::Vec2{1080, 1920};
    std::optional<float> s;
    if (overTop > 0 || overBottom > 0) {
        // Only the overshoot counts here. With h 1000, 100 over the top and 50 spare below, the
        // scale is 1000 / 1100, about 0.909.
        s = h / (h + std::max(overTop, 0.0f) + std::max(overBottom, 0.0f));
    } else if ((overTop < 0 || overBottom < 0) && BoardLayout::IsTablet(screen.x, screen.y)) {
        // Not capped at 1: on a wide screen a small map grows.
        s = h / (h + std::min(overTop, 0.0f) + std::min(overBottom, 0.0f));
    }
    // When the spare room equals h, the division has a zero divisor and gives no finite scale.
    // Such a map falls through and is only moved.
    if (s && std::isfinite(*s) && *s > 0) {
        m_transBoardGame->scale = {*s, *s};
        char text[64];
        std::snprintf(text, sizeof text, "fitted: scale %.3f", double(*s));
        Say(text);
        return;
    }
    // Reached when no usable scale was found: the map keeps scale 1 and is shifted vertically
    // only.
    const float y = BoardLayout::UpdateMapPosition(extent, 0, markers, screen.x, screen.y);
    m_transBoardItem->position = {0, y};
    char text[64];
    std::snprintf(text, sizeof text, "fitted: map centred at y %.1f", double(y));
    Say(text);
}

}  // namespace Brivane::Tessly::MapEditor

// The board's set-up on screen and its moves into the holder.
//
// Sections:
//   1. construction, Awake, OnDisable, finding the parts
//   2. setting the level up: InitMap, CreateMap, the tiles' world positions
//   3. fitting the board on screen: the markers, ResizeMap, ResizeBottom; the holder's and pop's places
//   4. ClearMap; whether play and taps are open; a tile's sprite, a tile by its cell
//   5. a tap: OnTileClicked, MoveTile, ApplyMove
//   6. the holder: completed tiles and their effect, slides, ReturnTile; BoardScale
#include "board/MapController.h"

#include <algorithm>

#include "board/BoardAutoSelectedTiles.h"
#include "board/BoardLayout.h"
#include "board/BoardSetup.h"
#include "board/HolderView.h"
#include "board/TextureStoreController.h"
#include "board/TileController.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/resource/ObjectPool.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/SoundManager.h"

namespace Brivane::Tessly {

// The markers' world coordinates as read at one moment. ResizeMap and UpdateMapPosition each take
// a fresh reading and keep none of it.
struct MapController::Markers {
    BoardMarkers World;
};

MapController::MapController(SoundManager& sound, EventDispatcher& bus) : m_sound(sound), m_bus(bus) {}
MapController::~MapController() = default;

void MapController::Awake() {
    FindParts();
    if (engine::Engine* e = GetEngine()) {
        e->Pool().RegisterTemplate(LAYER_TEMPLATE, LAYER_PREFAB);
        e->Pool().RegisterTemplate(std::string(GameConstant::VFX_ITEM_TAKE), VFX_PREFAB);
    }
}

void MapController::OnDisable() {
    // The level screen is closing: the tile objects go back to the pool for the next level.
    StopAllCoroutines();
    // Comes after the coroutines are stopped, so a CheckCompletedTile still waiting for its sound
    // cannot resume on a board whose tiles are already back in the pool.
    ClearMap();
}

// Looks the parts up by their layout paths. A part that is not found stays null, and InitMap
// decides which of them it cannot do without. Behaviours are fetched before they are added, so a
// second run reuses those already on the nodes.
void MapController::FindParts() {
    engine::Node& n = GetNode();
    m_transBoardGame = n.Find("BoardGame");
    m_transBoardItem = n.Find("BoardGame/BoardItem");
    m_transBottom = n.Find("Bottom");
    m_transBoardItemHolder = n.Find("Bottom/HolderRect");
    if (engine::Node* frame = n.Find("Bottom/HolderBoard")) {
        m_holderView = frame->GetBehaviour<HolderView>();
        if (!m_holderView) m_holderView = &frame->AddBehaviour<HolderView>();
    }
    m_transBoardItemPop = n.Find("Bottom/BoardItemPop");
    // Holder slots and pop slots are both kept in BoardItemPop's local space. ApplyMove puts a
    // moving tile under that same node, so a stored slot position can be handed to FlyTo as it is.
    m_transBoardHolderTemp = m_transBoardItemPop;
    m_posItemPop = n.Find("Bottom/PopRect");
    m_posItemPopTemp = m_transBoardItemPop;
    m_transBoardVFX = n.Find("BoardVFX");
    m_posTopItem = n.Find("PosTop");
    m_posBottomItem = n.Find("PosBottom");
    m_posLeftItem = n.Find("PosLeft");
    m_postRightItem = n.Find("PosRight");
    // The layout's own place for the bottom part, noted before ResizeBottom moves it and used as
    // its starting point each time.
    if (m_transBottom) m_bottomStartPos = m_transBottom->position;
    m_posGoldValue = n.Find("PosGoldValue");
    m_textureItem = n.GetBehaviour<TextureStoreController>();
    if (!m_textureItem) m_textureItem = &n.AddBehaviour<TextureStoreController>();
    m_textureGoldItems = n.GetBehaviour<TextureGoldenController>();
    if (!m_textureGoldItems) m_textureGoldItems = &n.AddBehaviour<TextureGoldenController>();
    // The auto-select display: the layout's, or the board's own above the holder.
    if (engine::Node* display = n.FindDeep("BoardAutoSelectedTiles")) {
        m_boardAutoSelectedTiles = display->GetBehaviour<BoardAutoSelectedTiles>();
        if (!m_boardAutoSelectedTiles)
            m_boardAutoSelectedTiles = &display->AddBehaviour<BoardAutoSelectedTiles>();
    } else if (engine::Engine* e = GetEngine()) {
        if (auto made = e->Res().Instantiate(BoardAutoSelectedTiles::PREFAB)) {
            engine::Node& display = n.AddChild(std::move(made));
            if (m_transBoardVFX) display.SetSiblingIndex(m_transBoardVFX->SiblingIndex());
            m_boardAutoSelectedTiles = &display.AddBehaviour<BoardAutoSelectedTiles>();
        }
    }
}

// Checks the scene and the layout before touching the old board, so a failure there leaves its
// tiles standing. A level that cannot be set up fails after ClearMap and leaves no tiles. On each
// failure the reason is logged, copied to `error` when given, and m_ready stays false.
bool MapController::InitMap(std::string* error) {
    m_ready = false;
    if (!m_transBoardItem) FindParts();
    engine::Engine* e = GetEngine();
    auto fail = [&](const std::string& why) {
        engine::Log::Error("[MapController] " + why);
        if (error) *error = why;
        return false;
    };
    if (!e) return fail("the board is not part of a running scene");
    // PosLeft and PosRight are not required here: ReadMarkers takes 0 for a missing one. The top
    // and bottom markers are, because it dereferences them unchecked.
    if (!m_transBoardGame || !m_transBoardItem || !m_transBottom || !m_transBoardItemPop ||
        !m_transBoardItemHolder || !m_posItemPop || !m_transBoardVFX || !m_posTopItem || !m_posBottomItem)
        return fail(
            "the level screen layout lacks a part of the board (BoardGame/BoardItem, Bottom/..., markers)");

    ClearMap();
    if (m_gameController) m_gameController->ChangeGameState(GameState::Init);

    // Kept in a member because later taps use it too: OnTileClicked calls its TriggerVibration.
    m_context = m_contextProvider ? m_contextProvider() : BoardContext{};
    const BoardContext& context = m_context;
    TextLoader loader =
        m_loader ? m_loader : TextLoader([e](const std::string& path) { return e->Res().LoadText(path); });
    auto setup = BoardSetup::InitMap(loader, context);
    if (!setup)
        return fail("cannot set up level " + std::to_string(BoardSetup::LevelIndex(context)) + ": " +
                    setup.Error());

    BoardSetupResult result = std::move(setup).Value();
    m_levelIndex = result.LevelIndex;
    m_currentLevel = result.CurrentLevel;
    m_levelFilePath = result.LevelFilePath;
    m_listLayerPos = std::move(result.ListLayerPos);
    // Tiles are set up with pointers to the model's cells, so ClearMap has to return the old tiles
    // before the model owning those cells is replaced.
    m_model = std::move(result.Model);
    m_tutTileCount = 0;

    // The order matters. The fitting steps measure tiles that CreateMap has placed,
    // UpdateMapPosition needs the scale ResizeMap chose, and ResizeBottom copies that scale. The
    // holder and pop slots are worked out once the bottom part has its final place.
    CreateMap();
    ResizeMap();
    UpdateMapPosition();
    ResizeBottom();
    InitItemHolderPosition();
    InitItemPopPosition();
    InitializeGoldenMap();

    if (m_gameController) m_gameController->ChangeGameState(GameState::Playing);
    m_ready = true;
    AfterOperation("set-up");
    return true;
}

// Makes one node per layer at the layer's offset and puts each tile under it at the cell's own
// Pos, so the two add up to the cell's WorldPos. A layer at file x 50 holding a cell at x 100
// gives 64 + 128 = 192 board units, before the board is scaled.
void MapController::CreateMap() {
    engine::Engine& e = *GetEngine();
    // Indexed by cell ID, which runs from 0 in file order across all layers. An entry stays null
    // when its tile could not be spawned, so users of Tile() must test the result.
    m_dicTiles.assign(m_model.TilesCount(), nullptr);
    const MapCellLayers& layers = m_model.Layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        engine::Node* layer = e.Pool().Spawn(LAYER_TEMPLATE, *m_transBoardItem);
        if (!layer) continue;
        layer->SetName(std::string(LAYER_TEMPLATE) + "_" + std::to_string(i));
        // A pooled node may still carry the values of its last use, so name, scale and position
        // are all set again.
        layer->scale = {1, 1};
        layer->position = i < m_listLayerPos.size() ? m_listLayerPos[i].xy() : engine::Vec2{};
        m_listLayers.push_back(layer);
        for (const auto& cellPtr : layers[i]) {
            MapCell* cell = m_model.Cell(cellPtr->ID);
            if (!cell) continue;
            engine::Node* node = e.Pool().Spawn(TILE_TEMPLATE, *layer);
            if (!node) continue;
            node->SetName("Tile_" + std::to_string(cell->ID));
            node->scale = {1, 1};
            node->position = cell->Pos.xy();
            auto* tile = node->GetBehaviour<TileController>();
            if (!tile) tile = &node->AddBehaviour<TileController>(m_bus);
            tile->Setup(this, cell, m_model.Tile(cell->ID)->TileID, layer);
            m_dicTiles[cell->ID] = tile;
        }
    }
    // A separate pass, run once the tiles of every layer are in m_dicTiles, as a tile can be
    // covered by one from a layer made later.
    for (int id : m_model.ListTileAvailable())
        if (TileController* t = Tile(id)) t->CheckShadowed(true);
}

// Gives positions as the nodes stand now, with the current scale and offset of their parents, so
// the result is out of date once the board is scaled or moved.
std::vector<engine::Vec2> MapController::BoardTileWorldPositions() const {
    std::vector<engine::Vec2> out;
    out.reserve(m_model.ListTileAvailable().size());
    for (int id : m_model.ListTileAvailable())
        if (TileController* t = Tile(id)) out.push_back(t->GetNode().WorldPosition());
    return out;
}

MapController::Markers MapController::ReadMarkers() const {
    Markers m;
    m.World.Top = m_posTopItem->WorldPosition().y;
    m.World.Bottom = m_posBottomItem->WorldPosition().y;
    m.World.Left = m_posLeftItem ? m_posLeftItem->WorldPosition().x : 0;
    m.World.Right = m_postRightItem ? m_postRightItem->WorldPosition().x : 0;
    return m;
}

void MapController::ResizeMap() {
    const engine::Vec2 screen = GetEngine()->ScreenSize();
    // Back to full size before measuring; otherwise the scale left by the previous level would
    // enter the new extent. It also stays at 1 when BoardLayout gives no scale.
    m_transBoardGame->scale = {1, 1};
    const BoardExtent extent = BoardExtent::Measure(BoardTileWorldPositions());
    if (auto s =
            BoardLayout::ResizeMap(extent, ReadMarkers().World, BoardLayout::IsTablet(screen.x, screen.y)))
        m_transBoardGame->scale = {*s, *s};
}

void MapController::UpdateMapPosition() {
    const engine::Vec2 screen = GetEngine()->ScreenSize();
    // Measured again, since ResizeMap has changed the scale and with it the tiles' world
    // positions.
    const BoardExtent extent = BoardExtent::Measure(BoardTileWorldPositions());
    const engine::Vec2 at = m_transBoardItem->WorldPosition();
    const float y0 = BoardLayout::UpdateMapPosition(extent, at.y, ReadMarkers().World, screen.x, screen.y);
    // Only the height changes; x is written back as it was read.
    m_transBoardItem->SetWorldPosition({at.x, y0});
}

void MapController::ResizeBottom() {
    const engine::Vec2 screen = GetEngine()->ScreenSize();
    // Starting from the saved place keeps the factor from piling up over levels: a start y of -800
    // with a factor of 1.1 gives -880 at every set-up, not -968 at the second.
    m_transBottom->position = m_bottomStartPos;
    if (auto factor = BoardLayout::ResizeBottomFactor(screen.x, screen.y))
        m_transBottom->position.y *= *factor;
    // The same scale as the board, so a tile keeps its size when it passes from the board to the
    // holder.
    m_transBottom->scale = m_transBoardGame->scale;
}

void MapController::InitItemHolderPosition() {
    const engine::Vec2 centre =
        m_transBoardItemHolder->LocalToWorld(m_transBoardItemHolder->LocalRect().Center());
    // The centre of HolderRect goes through world space into BoardItemPop's space, where the
    // flying tiles live.
    m_listItemHolderPos = BoardLayout::InitItemHolderPosition(m_transBoardHolderTemp->WorldToLocal(centre));
    if (m_holderView) m_holderView->Layout(m_model, m_listItemHolderPos, *m_transBoardHolderTemp, false);
}

void MapController::InitItemPopPosition() {
    const engine::Vec2 centre = m_posItemPop->LocalToWorld(m_posItemPop->LocalRect().Center());
    const auto slots = BoardLayout::InitItemPopPosition(m_posItemPopTemp->WorldToLocal(centre));
    m_listItemPopPos.assign(slots.begin(), slots.end());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        engine::Node* container = GetEngine()->Pool().Spawn(LAYER_TEMPLATE, *m_transBoardItemPop);
        if (!container) continue;
        container->SetName("ItemPop_" + std::to_string(i));
        // At the origin with scale 1, a container shares BoardItemPop's space, so the pop
        // positions hold inside it unchanged.
        container->position = {0, 0};
        container->scale = {1, 1};
        m_listTransItemPop.push_back(container);
    }
}

// Returns tiles before the layer nodes they were spawned under, so that no layer goes back to the
// pool with board tiles still in it. Emptied lists make a second call harmless, as when OnDisable
// follows a failed set-up.
void MapController::ClearMap() {
    engine::Engine* e = GetEngine();
    for (TileController*& tile : m_dicTiles) {
        if (!tile) continue;
        tile->ResetView();
        if (e) e->Pool().Return(tile->GetNode());
        tile = nullptr;
    }
    m_dicTiles.clear();
    for (engine::Node* n : m_listLayers)
        if (e) e->Pool().Return(*n);
    for (engine::Node* n : m_listTransItemPop)
        if (e) e->Pool().Return(*n);
    m_listLayers.clear();
    m_listTransItemPop.clear();
    m_maxGoldenValue = 0;
    m_shuffling = false;
    m_autoSelecting = 0;
    m_holderCloseUps = 0;
    // Counts up instead of being reset like its neighbours, so a value noted before the clear no
    // longer matches afterwards.
    ++m_shuffleGeneration;
    m_ready = false;
}

bool MapController::IsAvailablePlaying() const {
    return m_gameController && m_gameController->IsPlayingGame();
}

// Taps are open only while the game is playing, the controller is not busy and the model's
// IsInteractiveTile is false; a true value there closes them.
bool MapController::IsAvailableInteractiveTile() const {
    return IsAvailablePlaying() && !IsBusy() && !m_model.IsInteractiveTile();
}

std::string MapController::GetTileSprite(int itemID) const {
    return m_textureItem ? m_textureItem->LoadSprite(itemID)
                         : std::string(TextureStoreController::DEFAULT_PICTURE);
}

// Null both for an ID outside the board and for a tile already returned, so callers can pass IDs
// from the model without checking them first.
TileController* MapController::Tile(int cellID) const {
    return (cellID >= 0 && cellID < static_cast<int>(m_dicTiles.size())) ? m_dicTiles[cellID] : nullptr;
}

void MapController::OnTileClicked(TileController& tile) {
    // The vibration and the click sound follow whether or not the model accepts the move.
    MoveTile(tile, false);
    if (m_context.TriggerVibration) m_context.TriggerVibration();
    m_sound.PlaySound(SoundManager::ITEM_CLICK);
}

// The model decides and the view follows: when the move is refused, nothing on the board changes.
// The tutorial calls and the UnSelectGoldenItem event come before that decision, so they happen
// for refused moves as well.
void MapController::MoveTile(TileController& tile, bool isAutoSelectTile) {
    if (m_gameController) {
        m_gameController->DisableTutorialGameplay();
        if (m_gameController->GetTutorialState() == TutorialState::Tut_BoosterUndo)
            m_gameController->ShowTutorialBoosterIfMetRequirement(++m_tutTileCount);
    }
    if (!isAutoSelectTile) m_bus.PostEvent(EventID::UnSelectGoldenItem);
    const MoveResult result = m_model.MoveTile(tile.ID(), isAutoSelectTile);
    if (!result.Moved) return;
    tile.GetGoldenItem(GoldValuePosition());
    ApplyMove(tile, result);
    AfterOperation(isAutoSelectTile ? "auto-select" : "tap");
}

void MapController::ApplyMove(TileController& tile, const MoveResult& result) {
    // The tiles under it may be free from the tap on.
    for (const ShadowChange& change : result.ShadowChanges)
        if (TileController* t = Tile(change.CellID)) t->ShowShadow(change.IsShadowed, true);
    // Twins stay adjacent: tiles after the insertion slide one slot right.
    for (const HolderSlide& slide : result.HolderSlides) SlideHolderTile(slide.CellID, slide.ToIndex);

    // Above the board while it flies, and in the holder's space when it lands.
    tile.GetNode().SetParent(*m_transBoardItemPop, true);
    if (!m_listItemHolderPos.empty()) {
        // An index past the last slot lands on the last one: with 7 positions, 7 becomes 6. The
        // emptiness test above is needed because std::clamp requires its upper bound not to be
        // below the lower.
        const int slot = std::clamp(result.HolderIndex, 0, static_cast<int>(m_listItemHolderPos.size()) - 1);
        tile.FlyTo(m_listItemHolderPos[slot].xy(), GameConstant::TIME_MOVE_TILE, true);
    } else {
        // With no slot to fly to, the landing step is run at once.
        tile.OnMoveCompleted();
    }

    if (!result.CompletedCellIDs.empty()) {
        for (int id : result.CompletedCellIDs)
            if (TileController* t = Tile(id)) t->OnCompleted();
        if (result.Win) ++m_levelEndCount;
        if (result.Win && m_gameController) m_gameController->OnWinGame();
        // Raised before the coroutine starts, which lowers it after its wait, so a value above 0
        // means a close-up is still due.
        ++m_holderCloseUps;
        StartCoroutine(CheckCompletedTile(result.Win));
    }
    // One slot left: a soft warning, so the player looks before the next tap.
    if (result.CompletedCellIDs.empty() && !result.GameOver &&
        static_cast<int>(m_model.ListItemOnHolder().size()) == m_model.HolderSlotCount() - 1)
        m_sound.PlaySound(SoundManager::HOLDER_WARNING);
    // Counted on its own line so that the level's end registers even without a game controller.
    if (result.GameOver) ++m_levelEndCount;
    if (result.GameOver && m_gameController) m_gameController->OnLoseGame();
}

// Reads the holder after the wait, not before, so moves made meanwhile are included. If A A B B B
// C loses its three Bs, the list is A A C and C slides from slot 5 to slot 2.
engine::Task MapController::CheckCompletedTile(bool /*win*/) {
    co_await engine::WaitRealtime(TIME_MATCH_SOUND);
    m_sound.PlaySound(SoundManager::ITEM_TAKE);
    // The holder closes up behind the removed triple.
    const std::vector<int> holder = m_model.ListItemOnHolder();
    for (int i = 0; i < static_cast<int>(holder.size()); ++i) SlideHolderTile(holder[i], i);
    // ClearMap may have set the count to 0 during the wait; the test keeps it from going negative.
    if (m_holderCloseUps > 0) --m_holderCloseUps;
    AfterOperation("match");
}

void MapController::SlideHolderTile(int cellID, int index) {
    TileController* t = Tile(cellID);
    if (!t || index < 0 || index >= static_cast<int>(m_listItemHolderPos.size())) return;
    t->FlyTo(m_listItemHolderPos[index].xy(), GameConstant::TIME_MOVE_TILE, false);
}

// Grows a pooled effect from 0.6 to 1.6 times its base scale while it fades out. With an item
// scale of 1 and a board scale of 0.8 it goes from 0.48 to 1.28.
void MapController::PlayEffectTileCompleted(TileController& tile) {
    engine::Engine* e = GetEngine();
    if (!e || !m_transBoardVFX) return;
    engine::Node* vfx = e->Pool().Spawn(std::string(GameConstant::VFX_ITEM_TAKE), *m_transBoardVFX);
    if (!vfx) return;
    vfx->SetWorldPosition(tile.GetNode().WorldPosition());
    vfx->rotation = 0;
    // The previous use faded this node to 0, so without the reset it would come back invisible.
    vfx->opacity = 1;
    const engine::Vec2 scale = engine::Vec2::Scale(m_vfxItemScale, m_transBoardGame->scale);
    vfx->scale = scale * 0.6f;
    engine::Tweens::Scale(*e, *vfx, scale * 1.6f, 0.45f).SetEase("OutQuad");
    // Lasts as long as the scaling, so the node returns to the pool when both are done. The
    // pointers are captured by value because the callback runs after this method has ended.
    engine::Tweens::Fade(*e, *vfx, 0, 0.45f).SetEase("InQuad").OnComplete([e, vfx] {
        e->Pool().Return(*vfx);
    });
}

void MapController::ReturnTile(TileController& tile) {
    const int id = tile.ID();
    // Clears the entry only while it still points to this tile, so another tile registered under
    // the same ID is not dropped. The ID is read before ResetView.
    if (id >= 0 && id < static_cast<int>(m_dicTiles.size()) && m_dicTiles[id] == &tile)
        m_dicTiles[id] = nullptr;
    tile.ResetView();
    if (engine::Engine* e = GetEngine()) e->Pool().Return(tile.GetNode());
}

engine::Vec2 MapController::BoardScale() const {
    return m_transBoardGame ? m_transBoardGame->scale : engine::Vec2{1, 1};
}

}  // namespace Brivane::Tessly

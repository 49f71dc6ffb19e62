// The board side of the five boosters on screen, and the booster tutorials' choices: the
// model decides (BoardBoosters.cpp), these animate it and hold the level in Waiting while a
// timed sequence runs.
//
// Sections:
//   1. the level's state, tiles leaving the pop list, settling and landing returning tiles
//   2. Undo (UndoMoveTile)
//   3. Pop (PopTile)
//   4. the extra slot (AddExtraSlotHolder)
//   5. Shuffle: the centre, ShuffleMap, its sequence, the tiles' spiral in and out
//   6. Auto-select: the most frequent tile, the identical tiles, AutoSelectTiles and its sequence
//   7. the booster tutorials' tiles: SelectRandomTiles, AutoSelectTilesForTutorial, GetTutorialTiles
#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/BoardAutoSelectedTiles.h"
#include "board/BoardLayout.h"
#include "board/HolderView.h"
#include "board/MapController.h"
#include "board/TileController.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"

namespace Brivane::Tessly {

void MapController::ChangeState(GameState state) {
    if (m_gameController) m_gameController->ChangeGameState(state);
}

bool MapController::RemoveTilePopList(TileController& tile) {
    return m_model.RemoveTilePopList(tile.ID());
}

void MapController::SettleTile(int cellID) {
    // Back on a cell or a pop stack: pressable again, and the tiles under it covered again.
    m_model.ResetStatus(cellID);
    TileController* tile = Tile(cellID);
    if (tile) tile->CheckShadowed(false);
    for (const ShadowChange& change : m_model.CheckTilesBelow(cellID))
        if (TileController* t = Tile(change.CellID)) t->ShowShadow(change.IsShadowed, true);
    AfterOperation("a tile's landing on the board or a pop stack");
}

void MapController::LandReturningTiles() {
    // Undo leaves a tile on the board list while it flies back; a sequence that works on
    // the board's tiles must find it at its place.
    for (int id : std::vector<int>(m_model.ListTileAvailable())) {
        const BoardTile* bt = m_model.Tile(id);
        TileController* tile = Tile(id);
        if (bt && tile && bt->CurrentState == TileState::REMOVE) tile->LandNow();
    }
}

// --- Undo ---

bool MapController::UndoMoveTile() {
    if (!IsAvailablePlaying() || IsBusy() || m_model.ListTileMovedIDs().empty()) return false;
    const UndoResult result = m_model.UndoMoveTile();
    if (!result.Undone) return false;
    for (const HolderSlide& slide : result.HolderSlides) SlideHolderTile(slide.CellID, slide.ToIndex);
    if (TileController* tile = Tile(result.CellID)) {
        tile->SetOriginalParent();
        const int id = result.CellID;
        tile->MoveTo(tile->GetOriginalPosition().xy(), GameConstant::TIME_MOVE_TILE,
                     [this, id] { SettleTile(id); });
    }
    AfterOperation("undo");
    return true;
}

// --- Pop ---

bool MapController::PopTile() {
    if (IsBusy()) return false;
    const PopResult result = m_model.PopTile();
    if (!result.Popped) return false;
    for (const ShadowChange& change : result.ShadowChanges)
        if (TileController* t = Tile(change.CellID)) t->ShowShadow(change.IsShadowed, true);
    for (const PopMove& move : result.Moves) {
        TileController* tile = Tile(move.CellID);
        if (!tile) continue;
        if (move.Slot < static_cast<int>(m_listTransItemPop.size()))
            tile->GetNode().SetParent(*m_listTransItemPop[move.Slot], true);
        engine::Vec2 target{};
        if (move.Slot < static_cast<int>(m_listItemPopPos.size())) target = m_listItemPopPos[move.Slot].xy();
        target.y += move.StackIndex * OFFSET_TILE_SAME_POS;
        const int id = move.CellID;
        tile->MoveTo(target, GameConstant::TIME_MOVE_TILE, [this, id] { SettleTile(id); });
    }
    for (const HolderSlide& slide : result.HolderSlides) SlideHolderTile(slide.CellID, slide.ToIndex);
    AfterOperation("pop");
    return true;
}

// --- Extra slot ---

void MapController::AddExtraSlotHolder() {
    m_model.AddExtraSlotHolder();
    if (m_listItemHolderPos.empty()) return;
    engine::Vec3 last = m_listItemHolderPos.back();
    last.x += GameConstant::TILE_SIZE_X * GameConstant::TILE_SIZE_DATA;
    m_listItemHolderPos.push_back(last);
    // The row stays centred under the widened frame: every slot moves half a step left and
    // the tiles in it slide along.
    for (engine::Vec3& slot : m_listItemHolderPos) slot.x -= BoardLayout::HOLDER_SLOT_STEP / 2;
    const std::vector<int>& holder = m_model.ListItemOnHolder();
    for (std::size_t i = 0; i < holder.size(); ++i) SlideHolderTile(holder[i], static_cast<int>(i));
    if (m_holderView) m_holderView->Layout(m_model, m_listItemHolderPos, *m_transBoardHolderTemp, true);
    AfterOperation("extra slot");
}

// --- Shuffle ---

engine::Vec2 MapController::GetCenterAnchorPos() const {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int id : m_model.ListTileAvailable()) {
        const TileController* t = Tile(id);
        if (!t) continue;
        const engine::Vec2 p = t->GetNode().position;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {(minX + maxX) / 2, (minY + maxY) / 2};
}

bool MapController::ShuffleMap() {
    if (!IsAvailablePlaying() || IsBusy()) return false;
    ChangeState(GameState::Waiting);
    LandReturningTiles();
    m_shuffling = true;
    StartCoroutine(ShuffleSequence());
    AfterOperation("shuffle");
    return true;
}

engine::Task MapController::ShuffleSequence() {
    ChangeState(GameState::Waiting);
    const engine::Vec2 centre = GetCenterAnchorPos();
    const std::vector<int> tiles = m_model.ListTileAvailable();
    std::vector<engine::Vec2> origins;
    for (int id : tiles) origins.push_back(Tile(id) ? Tile(id)->GetNode().position : engine::Vec2{});
    MoveShuffleTiles(centre);
    co_await engine::Wait(TIME_SHUFFLE);

    // The pictures change hands while the tiles are gathered in the centre.
    const std::vector<int> pictures = m_model.ShuffleTileIDs();
    const std::vector<int>& board = m_model.ListTileAvailable();
    for (std::size_t k = 0; k < board.size() && k < pictures.size(); ++k)
        if (TileController* t = Tile(board[k])) t->UpdateTileID(pictures[k]);
    co_await engine::Wait(TIME_SHUFFLE);

    ++m_shuffleGeneration;  // the spirals stop here
    const std::vector<int>& still = m_model.ListTileAvailable();
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        TileController* t = Tile(tiles[k]);
        // Only the tiles still on the board go back to their places.
        if (t && std::find(still.begin(), still.end(), tiles[k]) != still.end())
            OnTileMoveOut(t->GetNode(), origins[k]);
    }
    m_shuffling = false;
    ChangeState(GameState::Playing);
    AfterOperation("shuffle");
}

void MapController::MoveShuffleTiles(engine::Vec2 centerAnchorPos) {
    const std::vector<int>& tiles = m_model.ListTileAvailable();
    float interval = TIME_DELAY_INTERVAL_SHUFFLE;
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
        if (TileController* t = Tile(*it)) OnTileMoveIn(t->GetNode(), centerAnchorPos, interval);
        interval += TIME_DELAY_INTERVAL_SHUFFLE;
    }
}

void MapController::OnTileMoveIn(engine::Node& rectTransform, engine::Vec2 centerAnchorPos,
                                 float delayInterval) {
    // The interval runs alongside the spiral's one-second driver, so every tile starts at once.
    (void)delayInterval;
    StartCoroutine(SpiralTile(&rectTransform, centerAnchorPos, m_shuffleGeneration));
}

engine::Task MapController::SpiralTile(engine::Node* node, engine::Vec2 centre, int generation) {
    const engine::Vec2 offset = node->position - centre;
    float radius = offset.Length();
    // Signed angle from the offset to the rightward unit vector, in degrees.
    float angle = std::atan2(-offset.y, offset.x) * 180.0f / std::numbers::pi_v<float>;
    float elapsed = 0;
    while (elapsed < 1.0f) {
        co_await engine::NextFrame();
        if (generation != m_shuffleGeneration) co_return;
        elapsed += GetEngine() ? GetEngine()->Clock().DeltaTime() : 1.0f / 60;
        if (radius < 5) {
            node->position = centre;
        } else {
            const float rad = angle * std::numbers::pi_v<float> / 180.0f;
            node->position = centre + engine::Vec2{std::cos(rad), std::sin(rad)} * radius;
        }
        angle += 10;
        radius -= 10;
    }
}

void MapController::OnTileMoveOut(engine::Node& rectTransform, engine::Vec2 originPos) {
    if (auto* tile = rectTransform.GetBehaviour<TileController>())
        tile->MoveTo(originPos, 0.1f, nullptr);
    else if (engine::Engine* e = GetEngine())
        engine::Tweens::Move(*e, rectTransform, originPos, 0.1f);
    else
        rectTransform.position = originPos;
}

// --- Auto-select ---

std::pair<int, int> MapController::MostAppearanceTileId() const {
    return m_model.MostAppearanceTileId();
}

std::vector<TileController*> MapController::GetIdenticalTiles(int requireQuantity, int requireTileId) {
    std::vector<TileController*> tiles;
    for (int id : m_model.GetIdenticalTiles(requireQuantity, requireTileId))
        if (TileController* t = Tile(id)) tiles.push_back(t);
    return tiles;
}

bool MapController::AutoSelectTiles() {
    if (!IsAvailablePlaying() || IsBusy()) return false;
    ChangeState(GameState::Waiting);
    LandReturningTiles();
    const AutoSelectPlan plan = m_model.PlanAutoSelect();
    std::vector<TileController*> tiles;
    if (plan.Allowed) tiles = GetIdenticalTiles(plan.RequireQuantity, plan.RequireTileId);
    // Refused (no room, or nothing on the board to take): nothing moves and nothing is charged.
    if (tiles.empty()) {
        ChangeState(GameState::Playing);
        return false;
    }
    if (m_boardAutoSelectedTiles) m_boardAutoSelectedTiles->Setup(static_cast<int>(tiles.size()));
    AnimateIdenticalTiles(std::move(tiles));
    AfterOperation("auto-select");
    return true;
}

void MapController::AnimateIdenticalTiles(std::vector<TileController*> tiles) {
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->DisableShadow();
        ShowAutoSelectedTiles(*tiles[i], static_cast<int>(i));
    }
    ++m_autoSelecting;
    StartCoroutine(AutoSelectSequence(std::move(tiles)));
}

void MapController::ShowAutoSelectedTiles(TileController& tile, int index) {
    engine::Node* slot =
        m_boardAutoSelectedTiles ? m_boardAutoSelectedTiles->GetSelectedTransform(index) : nullptr;
    engine::Engine* e = GetEngine();
    if (!slot || !e) return;
    engine::Node& node = tile.GetNode();
    node.SetParent(*slot->Parent(), true);
    e->Tweens().Kill(&node);
    e->Tweens()
        .CreateSequence(&node)
        .Append(engine::Tweens::Move(*e, node, slot->position, GameConstant::TIME_MOVE_TILE))
        .Join(engine::Tweens::Scale(*e, node, engine::Vec2{1.2f, 1.2f}, 0.35f))
        .Append(engine::Tweens::Scale(*e, node, engine::Vec2{1, 1}, 0.15f));
}

engine::Task MapController::AutoSelectSequence(std::vector<TileController*> tiles) {
    const int endsBefore = m_levelEndCount;
    co_await engine::Wait(TIME_INTERVAL_AUTO_SELECT);
    for (TileController* tile : tiles) {
        if (Tile(tile->ID()) == tile) MoveTile(*tile, true);
    }
    co_await engine::Wait(TIME_INTERVAL_AUTO_SELECT);
    if (m_autoSelecting > 0) --m_autoSelecting;
    // A move that won or lost the level has handed the state to the level controller.
    if (m_levelEndCount == endsBefore) ChangeState(GameState::Playing);
    AfterOperation("auto-select");
}

// --- booster tutorials ---

std::vector<TileController*> MapController::SelectRandomTiles(int requireQuantity) {
    std::vector<TileController*> tiles;
    for (int id : m_model.SelectRandomTiles(requireQuantity))
        if (TileController* t = Tile(id)) tiles.push_back(t);
    return tiles;
}

int MapController::AutoSelectTilesForTutorial() {
    if (IsBusy()) return 0;
    ChangeState(GameState::Waiting);
    LandReturningTiles();
    std::vector<TileController*> tiles = SelectRandomTiles(3);
    if (tiles.empty()) {
        ChangeState(GameState::Playing);
        return 0;
    }
    if (m_boardAutoSelectedTiles) m_boardAutoSelectedTiles->Setup(static_cast<int>(tiles.size()));
    const int count = static_cast<int>(tiles.size());
    AnimateIdenticalTiles(std::move(tiles));
    AfterOperation("auto-select");
    return count;
}

std::vector<engine::Node*> MapController::GetTutorialTiles() {
    std::vector<engine::Node*> rects;
    for (int id : m_model.GetTutorialTiles())
        if (TileController* t = Tile(id)) rects.push_back(&t->GetNode());
    return rects;
}

}  // namespace Brivane::Tessly

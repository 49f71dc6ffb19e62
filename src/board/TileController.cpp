// A tile's touch handling and animations.
//
// Sections:
//   1. finding the parts, Setup, the board's tile behind it; its picture, state and ids
//   2. the shadow of a covered tile (CheckShadowed, ShowShadow, DisableShadow)
//   3. touch: pointer down, up, click
//   4. flights and moves: FlyTo, a move or a match completed, MoveTo, the original place
//   5. the view: ResetView, LandNow, RestPosition, ShownPicture, RefreshTouch
//   6. the golden overlay: its sprite, counting down, the golden item flying off, stopping it
//   7. OnDisable, OnDestroy
#include "board/TileController.h"

#include <algorithm>

#include "board/MapController.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"

namespace Brivane::Tessly {

// The parts are child nodes found by name. Each may be missing, so the other methods test a part
// for null before using it.
void TileController::FindParts() {
    engine::Node& n = GetNode();
    m_imgIcon = n.Find("Icon");
    m_imgShadow = n.Find("Shadow");
    m_imgSelect = n.Find("Select");
    m_imgGoldIcon = n.Find("Gold");
    m_effectbreakGold = n.Find("GoldBreak");
    if (!n.GetPointer()) n.AddPointer();
    engine::PointerReceiver* p = n.GetPointer();
    // The tile scales itself on press and release, so the receiver's own press feedback is turned
    // off.
    p->pressFeedback = false;
    p->onDown = [this](const engine::PointerEvent&) { OnPointerDown(); };
    p->onUp = [this](const engine::PointerEvent&) { OnPointerUp(); };
    p->onClick = [this](const engine::PointerEvent&) { OnPointerClick(); };
}

// The order matters. The controller and cell come first because the model is addressed through
// them. ResetView runs before UpdateTileID, since a golden flag left from earlier use would make
// UpdateTileID show the overlay again.
void TileController::Setup(MapController* mapController, MapCell* mapCell, int tileID,
                           engine::Node* transLayer) {
    m_mapController = mapController;
    m_mapCell = mapCell;
    m_transLayer = transLayer;
    if (!m_imgIcon) FindParts();
    ResetView();
    UpdateTileID(tileID);
    ResetStatus();
}

const BoardTile* TileController::ModelTile() const {
    return (m_mapController && m_mapCell) ? m_mapController->Model().Tile(m_mapCell->ID) : nullptr;
}

// The picture id goes to the model and its texture to the icon in one call, so the two stay in
// agreement.
void TileController::UpdateTileID(int tileID) {
    if (m_mapController && m_mapCell) m_mapController->Model().SetTileID(m_mapCell->ID, tileID);
    if (m_imgIcon && m_imgIcon->GetImage() && m_mapController)
        m_imgIcon->GetImage()->texture = m_mapController->GetTileSprite(tileID);
    // A golden tile keeps its stage under the new picture's overlay list.
    if (m_isGoldenItem && !m_goldenItemSelected && m_mapController) {
        m_goldenSprites = m_mapController->GetGoldenTileSprite(tileID);
        // The entry is 3 minus the stages left: a full tile with 3 left shows entry 0, one with 1
        // left shows entry 2.
        ShowGoldenSprite(3 - m_goldenTileLevel);
    }
}

void TileController::ResetStatus() {
    if (m_mapController && m_mapCell) m_mapController->Model().ResetStatus(m_mapCell->ID);
}

// Without a controller, a cell or a model tile the state is NONE. Any other state therefore proves
// that the controller is set, which OnPointerUp and OnPointerClick rely on.
TileState TileController::CurrentState() const {
    const BoardTile* t = ModelTile();
    return t ? t->CurrentState : TileState::NONE;
}
int TileController::TileID() const {
    const BoardTile* t = ModelTile();
    return t ? t->TileID : 0;
}
int TileController::ID() const {
    return m_mapCell ? m_mapCell->ID : -1;
}

void TileController::CheckShadowed(bool firstCheck) {
    if (!m_mapController || !m_mapCell) return;
    // The model decides whether the view has to follow; on false the look stays as it is. The
    // first check sets the shadow at once, later ones fade it.
    if (!m_mapController->Model().CheckShadowed(m_mapCell->ID, firstCheck)) return;
    ShowShadow(ModelTile()->IsShadowed, !firstCheck);
}

void TileController::ShowShadow(bool isShadowed, bool animate) {
    // The flag is stored before the early return, because MinusValueGolden reads it even on a tile
    // without a shadow image.
    m_isShadowed = isShadowed;
    if (!m_imgShadow || !m_imgShadow->GetImage()) return;
    m_shadowTween.Kill();
    const engine::Color to = isShadowed ? COLOR_SHADOWED : COLOR_HIDE;
    const engine::Vec2 size = isShadowed ? VECTOR_COVERED : engine::Vec2{1, 1};
    if (!animate || !GetEngine()) {
        m_imgShadow->GetImage()->color = to;
        GetNode().scale = size;
        return;
    }
    // Only the colour channels jump to their target. The present alpha is kept, so the fade starts
    // from what is on the screen.
    m_imgShadow->GetImage()->color = {to.r, to.g, to.b, m_imgShadow->GetImage()->color.a};
    m_shadowTween = engine::Tweens::FadeImage(*GetEngine(), *m_imgShadow, to.a, TIME_COLOR);
    m_scaleTween.Kill();
    m_scaleTween = engine::Tweens::Scale(*GetEngine(), GetNode(), size, TIME_COLOR);
}

// Both tweens are killed before the final values are written, otherwise a running fade or scale
// would write over them on its next step.
void TileController::DisableShadow() {
    m_isShadowed = false;
    if (m_mapController) m_mapController->Model().TakeForAutoSelect(ID());
    m_shadowTween.Kill();
    if (m_imgShadow && m_imgShadow->GetImage()) m_imgShadow->GetImage()->color = COLOR_HIDE;
    m_scaleTween.Kill();
    GetNode().scale = {1, 1};
}

void TileController::OnPointerDown() {
    if (!m_mapController || !m_mapController->IsAvailableInteractiveTile()) return;
    // The model has the last word on a press; when it refuses, the view is left untouched.
    if (!m_mapController->Model().Press(ID())) return;
    GetNode().SetAsLastSibling();
    if (m_imgSelect) m_imgSelect->SetActive(true);
    m_scaleTween.Kill();
    if (GetEngine())
        m_scaleTween = engine::Tweens::Scale(*GetEngine(), GetNode(), VECTOR_SELECTED, TIME_SCALE);
}

void TileController::OnPointerUp() {
    if (CurrentState() != TileState::SELECTED) return;
    m_mapController->Model().Release(ID());
    if (m_imgSelect) m_imgSelect->SetActive(false);
    m_scaleTween.Kill();
    if (!GetEngine()) return;
    // The callback keeps the controller and the cell id, not the tile, so it names the cell that
    // was released whatever the tile holds by then.
    const int id = ID();
    MapController* map = m_mapController;
    m_scaleTween =
        engine::Tweens::Scale(*GetEngine(), GetNode(), engine::Vec2{1, 1}, TIME_SCALE).OnComplete([map, id] {
            map->Model().ReleaseEnded(id);
        });
}

// The model's press is ended before the controller handles the click, so the controller does not
// start from a press still in progress.
void TileController::OnPointerClick() {
    if (CurrentState() != TileState::SELECTED) return;
    m_mapController->Model().Release(ID());
    m_mapController->OnTileClicked(*this);
}

// A landing, once asked for, stays pending through later flights. If a tile on its way to one
// holder slot is sent on to another with landing false, the second flight still reports the
// landing when it ends.
void TileController::FlyTo(engine::Vec2 localTarget, float duration, bool landing) {
    if (landing) m_landingPending = true;
    m_moveTween.Kill();
    m_moveTarget = localTarget;
    engine::Engine* e = GetEngine();
    if (!e) {
        // Without an engine the tile arrives inside this call, so the model may hear of the
        // landing before FlyTo returns.
        GetNode().position = localTarget;
        if (m_landingPending) OnMoveCompleted();
        return;
    }
    m_moveTween = engine::Tweens::Move(*e, GetNode(), localTarget, duration).OnComplete([this] {
        if (m_landingPending) OnMoveCompleted();
    });
}

void TileController::OnMoveCompleted() {
    // The flag is cleared before the model is told, so one landing is reported once even if the
    // model's answer starts another flight.
    m_landingPending = false;
    if (m_mapController) m_mapController->Model().OnMoveCompleted(ID());
}

// Two things run side by side: a coroutine that waits TIME_EFFECT and then asks for the match
// effect, and a delayed shrink that hands the tile back to the controller when it ends.
void TileController::OnCompleted() {
    // The model has already marked the cell REMOVED and the tile REMOVE.
    engine::Engine* e = GetEngine();
    if (!e) {
        if (m_mapController) m_mapController->ReturnTile(*this);
        return;
    }
    // The tile is passed as a parameter and not captured: a coroutine's frame keeps its
    // parameters, while the captures would die with the temporary lambda at the first wait.
    StartCoroutine([](TileController* self) -> engine::Task {
        co_await engine::WaitRealtime(TIME_EFFECT);
        if (self->m_mapController) self->m_mapController->PlayEffectTileCompleted(*self);
    }(this));
    m_scaleTween.Kill();
    m_scaleTween = engine::Tweens::Scale(*e, GetNode(), engine::Vec2{0, 0}, TIME_SCALE)
                       .SetDelay(GameConstant::TIME_TAKE_TILE)
                       .SetEase("OutBounce")
                       .OnComplete([this] {
                           if (m_mapController) m_mapController->ReturnTile(*this);
                       });
}

void TileController::SetOriginalParent() {
    if (m_transLayer) GetNode().SetParent(*m_transLayer, true);
}

engine::Vec3 TileController::GetOriginalPosition() const {
    return m_mapCell ? m_mapCell->Pos : engine::Vec3{};
}

// Unlike FlyTo, this drops a pending landing, so the model is not told of one; the caller learns
// of the arrival through onArrive instead.
void TileController::MoveTo(engine::Vec2 localTarget, float duration, std::function<void()> onArrive) {
    m_landingPending = false;
    m_moveTween.Kill();
    m_moveTarget = localTarget;
    engine::Engine* e = GetEngine();
    if (!e) {
        GetNode().position = localTarget;
        if (onArrive) onArrive();
        return;
    }
    m_moveTween = engine::Tweens::Move(*e, GetNode(), localTarget, duration).OnComplete(std::move(onArrive));
}

// Puts the tile back to a plain look, whatever it was doing. The position is not touched and
// remains the caller's to set.
void TileController::ResetView() {
    StopGolden();
    m_goldenItemSelected = false;
    m_goldenTileLevel = 3;
    engine::Node& n = GetNode();
    // Tweens are killed before the values are reset, or they would go on changing them. The shadow
    // is a node of its own and needs its own kill.
    if (engine::Engine* e = GetEngine()) e->Tweens().Kill(&n);
    if (m_imgShadow) {
        if (engine::Engine* e = GetEngine()) e->Tweens().Kill(m_imgShadow);
    }
    // With the handles emptied no move counts as active, so RestPosition reads the node's real
    // position.
    m_moveTween = {};
    m_scaleTween = {};
    m_shadowTween = {};
    StopAllCoroutines();
    m_landingPending = false;
    n.scale = {1, 1};
    n.opacity = 1;
    n.rotation = 0;
    n.blocksRaycasts = true;
    if (m_imgSelect) m_imgSelect->SetActive(false);
    m_isShadowed = false;
    if (m_imgShadow && m_imgShadow->GetImage()) m_imgShadow->GetImage()->color = COLOR_HIDE;
}

// Only the move is brought to its end; scale and shadow tweens run on.
void TileController::LandNow() {
    if (m_moveTween.IsActive()) m_moveTween.Complete();
}

// A moving tile answers with its target, so the screen check can compare places without waiting
// for flights to finish.
engine::Vec2 TileController::RestPosition() const {
    return m_moveTween.IsActive() ? m_moveTarget : GetNode().position;
}

std::string TileController::ShownPicture() const {
    return (m_imgIcon && m_imgIcon->GetImage()) ? m_imgIcon->GetImage()->texture : std::string();
}

// A covered tile still blocks touches, so a tap on it does not fall through to what lies behind.
// Tiles in any other state, such as MOVING or REMOVE, let touches pass.
void TileController::RefreshTouch() {
    const TileState state = CurrentState();
    GetNode().blocksRaycasts =
        state == TileState::NORMAL || state == TileState::SHADOWNED || state == TileState::SELECTED;
}

// --- golden overlay ---

void TileController::ShowGoldenSprite(int entry) {
    // The entry is clamped to 0 to 3 before it indexes the four pictures.
    if (!m_imgGoldIcon) return;
    entry = std::clamp(entry, 0, 3);
    if (engine::Image* img = m_imgGoldIcon->GetImage()) img->texture = m_goldenSprites.m_listsSprite[entry];
    m_imgGoldIcon->SetActive(true);
}

void TileController::UpdateGoldTiles() {
    // The listener is registered once, so a repeated call only puts the tile back to full gold and
    // does not make each event count twice.
    if (!m_goldenListening) {
        m_bus.RegisterListener(EventID::UnSelectGoldenItem,
                               EventHandler::Bind<&TileController::MinusValueGolden>(this));
        m_goldenListening = true;
    }
    m_isGoldenItem = true;
    m_goldenItemSelected = false;
    m_goldenTileLevel = 3;
    if (m_mapController) m_goldenSprites = m_mapController->GetGoldenTileSprite(TileID());
    ShowGoldenSprite(0);
}

// Each event takes one stage: from 3 left, the tile shows entry 1, then 2, then 3 with 0 left, and
// the fourth event removes the overlay. A tile that is covered, pressed or already taken loses
// nothing.
void TileController::MinusValueGolden() {
    if (!m_imgGoldIcon || !m_isGoldenItem || m_goldenItemSelected) return;
    if (CurrentState() != TileState::NORMAL || m_isShadowed) return;
    if (m_goldenTileLevel <= 0) {
        StopGolden();
        return;
    }
    const int stages = m_goldenTileLevel;
    // The entry belongs to the level stored on the next line: 4 - 3 is 1, the same as 3 - 2 in
    // UpdateTileID.
    ShowGoldenSprite(4 - stages);
    m_goldenTileLevel = stages - 1;
    if (m_effectbreakGold) {
        m_effectbreakGold->SetActive(true);
        if (engine::Engine* e = GetEngine()) {
            // The last burst left the node enlarged and transparent, so both values are set back
            // before the tweens start.
            m_effectbreakGold->scale = {0.6f, 0.6f};
            m_effectbreakGold->opacity = 1;
            engine::Tweens::Scale(*e, *m_effectbreakGold, engine::Vec2{1.3f, 1.3f}, 0.3f);
            engine::Tweens::Fade(*e, *m_effectbreakGold, 0, 0.3f).OnComplete([fx = m_effectbreakGold] {
                fx->SetActive(false);
            });
        }
    }
}

// The selected flag makes the collection happen once and keeps UpdateTileID from showing the
// overlay again. Picture and position are read from the overlay before it is hidden, and the
// controller flies a separate node.
void TileController::GetGoldenItem(engine::Vec2 posMove) {
    if (!m_isGoldenItem || m_goldenItemSelected || !m_imgGoldIcon) return;
    m_goldenItemSelected = true;
    UnregisterGolden();
    const std::string picture = m_imgGoldIcon->GetImage() ? m_imgGoldIcon->GetImage()->texture : "";
    const engine::Vec2 from = m_imgGoldIcon->WorldPosition();
    m_imgGoldIcon->SetActive(false);
    // The overlay leaves the tile where it lay and flies on its own, in front of the board.
    if (m_mapController) m_mapController->FlyGoldenItem(picture, from, posMove);
}

// The flag pairs each removal with a registration, so StopGolden, OnDisable and OnDestroy can all
// call this in any order. The handler must be bound to the same method and object as in
// UpdateGoldTiles.
void TileController::UnregisterGolden() {
    if (!m_goldenListening) return;
    m_bus.RemoveListener(EventID::UnSelectGoldenItem,
                         EventHandler::Bind<&TileController::MinusValueGolden>(this));
    m_goldenListening = false;
}

void TileController::StopGolden() {
    // The listener goes first, so it is released even when the tile has no gold node.
    UnregisterGolden();
    m_isGoldenItem = false;
    if (!m_imgGoldIcon) return;
    m_imgGoldIcon->SetActive(false);
}

// The tile's own nodes may already be gone here (the tile is being destroyed): only the
// listener is let go.
void TileController::OnDisable() {
    UnregisterGolden();
}

void TileController::OnDestroy() {
    UnregisterGolden();
}

}  // namespace Brivane::Tessly

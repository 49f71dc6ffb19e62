// One tile on the board's screen: the "UI_Tile" object of one cell. It shows the cell's
// picture and a shadow while another tile covers it, grows while pressed, hands a tapped
// free tile to the board, flies to its holder slot and shrinks away when matched. Its state
// is the board model's; this object only animates it.
#pragma once
#include <functional>
#include <string>

#include "board/BoardModel.h"
#include "board/TextureGoldenController.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class Node;
}

namespace Brivane {
class EventDispatcher;
class SoundManager;
}  // namespace Brivane

namespace Brivane::Tessly {

class MapController;

class TileController : public engine::Behaviour {
  public:
    // A golden tile listens on `bus` for taps elsewhere on the board.
    explicit TileController(EventDispatcher& bus) : m_bus(bus) {}

    static constexpr engine::Vec2 VECTOR_SELECTED{1.2f, 1.2f};
    // A covered tile sits under a pale veil and a little smaller: its picture stays
    // readable while the free tiles keep their full colour and size.
    static constexpr engine::Color COLOR_SHADOWED{1, 1, 1, 0.55f};
    static constexpr engine::Vec2 VECTOR_COVERED{0.94f, 0.94f};
    static constexpr engine::Color COLOR_HIDE{0, 0, 0, 0};
    static constexpr float TIME_MOVE = 0.5f;
    static constexpr float TIME_SCALE = 0.3f;
    static constexpr float TIME_COLOR = 0.3f;
    static constexpr float TIME_EFFECT = 0.5f;  // a matched tile's effect, after the match

    // Keeps the board, the cell and the layer object; shows the picture; tile and cell NORMAL.
    void Setup(MapController* mapController, MapCell* mapCell, int tileID, engine::Node* transLayer);
    void UpdateTileID(int tileID);
    void ResetStatus();
    // Re-evaluates the covered state; the first check shows it at once, later ones fade.
    void CheckShadowed(bool firstCheck);
    // Shows a covered state the model has already decided.
    void ShowShadow(bool isShadowed, bool animate);
    void DisableShadow();
    // Matched: effect after 0.5 s, shrink after 0.4 s, then back to the pool.
    void OnCompleted();
    void OnMoveCompleted();
    void SetOriginalParent();
    engine::Vec3 GetOriginalPosition() const;

    // Flies (or slides) to a position in its parent's space. `landing`: the flight into the
    // holder, which ends with OnMoveCompleted; a later slide keeps a pending landing.
    void FlyTo(engine::Vec2 localTarget, float duration, bool landing);
    // Moves to a position in its parent's space outside the holder (Undo, Pop, auto-select):
    // any pending landing in the holder is dropped; onArrive runs when it gets there.
    void MoveTo(engine::Vec2 localTarget, float duration, std::function<void()> onArrive);
    // A move under way ends now: the tile stands at its end and what waits for it runs.
    void LandNow();
    // Stops every animation and puts the look back to a plain tile (before reuse).
    void ResetView();
    // Where the tile comes to rest in its parent's space: the end of its running move, or
    // where it stands.
    engine::Vec2 RestPosition() const;
    bool IsMoving() const { return m_moveTween.IsActive(); }
    // The picture its icon shows.
    std::string ShownPicture() const;
    // Only a tile lying on the board or in the pop area takes the pointer: one flying to the
    // holder, sitting there, matched or flying back lets touches through to what lies below.
    void RefreshTouch();

    // --- golden overlay ---
    // Makes the tile golden: full gold, three stages left, wearing away on others' taps.
    void UpdateGoldTiles();
    // A tap elsewhere on the board: a free golden tile loses one stage, or the overlay.
    void MinusValueGolden();
    // The tile entered the holder: a golden overlay not yet sent flies to posMove (world)
    // and, arriving, tells the level screen's counter.
    void GetGoldenItem(engine::Vec2 posMove);
    bool IsGoldenItem() const { return m_isGoldenItem; }
    bool GoldenItemSelected() const { return m_goldenItemSelected; }
    int GoldenTileLevel() const { return m_goldenTileLevel; }
    engine::Node* GoldIcon() const { return m_imgGoldIcon; }

    void OnDisable() override;
    void OnDestroy() override;

    TileState CurrentState() const;
    int TileID() const;
    int ID() const;
    MapCell* GetMapCell() const { return m_mapCell; }
    bool IsShadowed() const { return m_isShadowed; }
    engine::Node* Layer() const { return m_transLayer; }

    // Touch handlers, registered on the tile's pointer receiver.
    void OnPointerDown();
    void OnPointerUp();
    void OnPointerClick();

  private:
    void FindParts();
    void ShowGoldenSprite(int entry);
    void StopGolden();
    void UnregisterGolden();
    const BoardTile* ModelTile() const;

    EventDispatcher& m_bus;
    MapController* m_mapController = nullptr;
    MapCell* m_mapCell = nullptr;
    engine::Node* m_transLayer = nullptr;
    engine::Node* m_imgIcon = nullptr;
    engine::Node* m_imgShadow = nullptr;
    engine::Node* m_imgSelect = nullptr;
    engine::Node* m_imgGoldIcon = nullptr;
    engine::Node* m_effectbreakGold = nullptr;
    bool m_isShadowed = false;
    bool m_landingPending = false;
    bool m_isGoldenItem = false;
    bool m_goldenItemSelected = false;
    bool m_goldenListening = false;
    int m_goldenTileLevel = 3;
    GoldenSprites m_goldenSprites;
    engine::TweenHandle m_moveTween;
    engine::Vec2 m_moveTarget;
    engine::TweenHandle m_scaleTween;
    engine::TweenHandle m_shadowTween;
};

}  // namespace Brivane::Tessly

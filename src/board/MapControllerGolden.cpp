// Golden tiles on the board screen: whether the level is golden, which tiles carry an
// overlay, their pictures, and where a collected overlay flies.
#include "board/GoldenMap.h"
#include "board/MapController.h"
#include "board/TileController.h"
#include "engine/EngineCore.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"

namespace Brivane::Tessly {

// The mode switch is a callback in the context; when none is set, the mode counts as off.
bool MapController::IsGoldenMap() const {
    const bool on = m_context.IsEnableGoldenMode && m_context.IsEnableGoldenMode();
    return GoldenMap::IsGoldenLevel(on, m_context.Level, m_context.GoldenTilesData.FirstLevelToShow,
                                    m_context.GoldenTilesData.LevelFrequency);
}

// The maximum is cleared first, so a level that is not golden leaves it at 0. The model must
// already hold its layers and available tiles, because the golden count, the layer sizes and the
// cell ids are all read from it.
void MapController::InitializeGoldenMap() {
    m_maxGoldenValue = 0;
    if (!IsGoldenMap()) return;
    const int a = engine::Random::Range(1, 4);
    const int golden = GoldenMap::GoldenCount(m_model.TilesCount(), a);
    m_maxGoldenValue = golden;
    std::vector<int> layerSizes;
    for (const auto& layer : m_model.Layers()) layerSizes.push_back(static_cast<int>(layer.size()));
    const std::vector<int>& board = m_model.ListTileAvailable();
    for (int index : GoldenMap::ChooseGoldenTiles(golden, layerSizes)) {
        // The chosen numbers are places in the list of available tiles, not cell ids, so one
        // outside the list is skipped and the others are turned into ids through that list.
        if (index < 0 || index >= static_cast<int>(board.size())) continue;
        if (TileController* t = Tile(board[index])) t->UpdateGoldTiles();
    }
}

const GoldenSprites& MapController::GetGoldenTileSprite(int itemID) const {
    // The result is a reference, so the fallback store is static and outlives the call.
    static const TextureGoldenController fallback;
    return m_textureGoldItems ? m_textureGoldItems->LoadSprite(itemID) : fallback.LoadSprite(itemID);
}

engine::Vec2 MapController::GoldValuePosition() const {
    return m_posGoldValue ? m_posGoldValue->WorldPosition() : engine::Vec2{0, 0};
}

void MapController::FlyGoldenItem(const std::string& picture, engine::Vec2 from, engine::Vec2 to) {
    engine::Engine* e = GetEngine();
    engine::Node* parent = m_transBoardVFX ? m_transBoardVFX : &GetNode();
    // With no engine there is nothing to run the flight, so the event goes out at once and its
    // listeners still hear of the change.
    if (!e) {
        m_bus.PostEvent(BVEventInGame::ON_CHANGE_GOLDEN_VALUE);
        return;
    }
    engine::Node& gold = parent->CreateChild("GoldFly");
    gold.size = {128, 140};
    gold.AddImage().texture = picture;
    gold.GetImage()->raycastTarget = false;
    gold.SetWorldPosition(from);
    gold.scale = BoardScale() * 0.7f;
    // The event waits for the overlay to arrive. The callback holds the node by reference, so
    // Destroy comes after its last use, and the agreement check runs once the flight is over.
    engine::Tweens::MoveWorld(*e, gold, to, TileController::TIME_MOVE).OnComplete([this, &gold] {
        m_bus.PostEvent(BVEventInGame::ON_CHANGE_GOLDEN_VALUE);
        gold.Destroy();
        AfterOperation("golden collection");
    });
}

}  // namespace Brivane::Tessly

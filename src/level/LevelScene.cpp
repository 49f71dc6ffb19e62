// Building the level scene.
#include "level/LevelScene.h"

#include "board/MapController.h"
#include "board/TextureStoreController.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "level/MainGameController.h"

namespace Brivane::Tessly {

void BuildLevelScene(engine::Engine& engine, engine::Node& root) {
    auto screen = engine.Res().Instantiate(LEVEL_SCREEN_PREFAB);
    if (!screen) {
        engine::Log::Error(std::string("[LevelScene] cannot build the level screen from ") +
                           LEVEL_SCREEN_PREFAB);
        engine::Node& message = root.CreateChild("Message");
        message.size = {900, 200};
        auto& text = message.AddText();
        text.text = "The level screen could not be loaded.";
        text.size = 48;
        return;
    }
    engine::Node& node = root.AddChild(std::move(screen));
    if (engine::Node* board = node.Find("Board")) {
        board->AddBehaviour<TextureStoreController>();
        board->AddBehaviour<MapController>();
    }
    node.AddBehaviour<MainGameController>();
}

}  // namespace Brivane::Tessly

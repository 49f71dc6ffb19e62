// Building the level scene.
#include "level/LevelScene.h"

#include "board/MapController.h"
#include "board/TextureStoreController.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "framework/EventDispatcher.h"
#include "framework/SoundManager.h"
#include "framework/UIBannerAutoResize.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "level/MainGameController.h"
#include "level/TesslyTutorial.h"
#include "level/UIMainGameController.h"

namespace Brivane::Tessly {

void BuildLevelScene(const LevelServices& services, engine::Node& root) {
    auto screen = services.engine.Res().Instantiate(LEVEL_SCREEN_PREFAB);
    if (!screen) {
        engine::Log::Error(std::string("[LevelScene] cannot build the level screen from ") +
                           LEVEL_SCREEN_PREFAB);
        engine::Node& message = root.CreateChild("Message");
        message.size = {900, 200};
        auto& text = message.AddText();
        text.text = "The level screen could not be loaded.";
        text.size = 48;
        services.loading.CloseLoadingScene();
        return;
    }
    engine::Node& node = root.AddChild(std::move(screen));
    // The popup layer goes over the screen; the screen's controllers open their dialogs there.
    UIPopUpManager* popups = UIPopUpManager::Attach(root, services.popups);
    if (engine::Node* board = node.FindDeep("Board")) {
        board->AddBehaviour<TextureStoreController>();
        board->AddBehaviour<MapController>(services.sound, services.bus);
    }
    // The board and the overlay of bars make room for a banner together.
    for (const char* area : {"Board", "Overlay"})
        if (engine::Node* resized = node.Find(area)) {
            auto& banner = node.AddBehaviour<UIBannerAutoResize>(services.banners);
            banner.m_isAutoResize = false;  // the level controller resizes from the banner's level on
            banner.m_boardResizer = resized;
            banner.m_bottomAd = node.Find("BannerBottom");
            banner.m_topAd = node.Find("BannerTop");
        }
    if (engine::Node* tutorial = node.FindDeep("Tutorial"))
        tutorial->AddBehaviour<TesslyTutorial>(services.profile, popups, &services.loading);
    node.AddBehaviour<UIMainGameController>(services, popups);
    // Last: it finds the board, the screen and the tutorial when it wakes.
    node.AddBehaviour<MainGameController>(services, popups);
}

}  // namespace Brivane::Tessly

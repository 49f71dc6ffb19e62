// Builds the home scene.
#include "home/HomeScene.h"

#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "home/HomeServices.h"
#include "home/MenuHomeController.h"
#include "home/UIBoardDecorateController.h"
#include "home/UICollectionScreen.h"
#include "home/UIUserInformation.h"

namespace Brivane::Tessly {

// Assembles the home screen by instantiating its prefab under the root and attaching a controller
// to each part found by name. The popup layer is attached before the controllers because several
// of them take its manager as a reference. Parts are looked up one by one, and one that is absent
// from the layout simply gets no controller.
void BuildHomeScene(const HomeServices& services, engine::Node& root) {
    std::unique_ptr<engine::Node> screen = services.engine.Res().Instantiate(HOME_SCREEN_PREFAB);
    if (!screen) {
        engine::Log::Error(std::string("[Home] cannot build ") + HOME_SCREEN_PREFAB);
        engine::Node& msg = root.CreateChild("Error");
        msg.size = {900, 200};
        auto& t = msg.AddText();
        t.text = "The home screen could not be loaded.";
        t.size = 48;
        // This path returns before any controller is attached, so the loading scene is closed
        // here, with the message already in place.
        services.loading.CloseLoadingScene();
        return;
    }
    // Ownership of the screen moves to the root; from here on it is reached through the returned
    // reference.
    engine::Node& home = root.AddChild(std::move(screen));
    home.Stretch();
    // The popup layer goes over the screen, and the screens that open popups get its manager.
    UIPopUpManager& popups = *UIPopUpManager::Attach(root, services.popups);
    if (engine::Node* page = home.FindDeep("TabDecorate")) {
        // The board controller sits on the home node, not on its tab page, and is given the page
        // and the small button through Bind.
        auto& board = home.AddBehaviour<UIBoardDecorateController>(services, popups);
        board.Bind(*page, home.FindDeep("BtnDecorateSmall"));
    }
    if (engine::Node* collections = home.FindDeep("TabCollection")) {
        collections->AddBehaviour<UICollectionScreenController>(services.sound);
        if (engine::Node* themes = collections->FindDeep("PageThemes"))
            themes->AddBehaviour<UICollectionThemeController>(services.game, services.profile, services.bus,
                                                              services.sound);
        if (engine::Node* maps = collections->FindDeep("PageMaps"))
            maps->AddBehaviour<UICollectionMapController>(services.profile);
    }
    if (engine::Node* bar = home.FindDeep("UserInformation"))
        bar->AddBehaviour<UIUserInformation>(services, popups);
    // Attached last, when the tab, collection and user bar behaviours are already in the tree.
    home.AddBehaviour<MenuHomeController>(services, popups);
}

}  // namespace Brivane::Tessly

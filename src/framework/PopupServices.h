// What every screen's popup manager and the framework's popups stand on, given to
// UIPopUpManager::Attach by the screen's builder.
#pragma once

namespace engine {
class Engine;
}

namespace Brivane {

class SoundManager;
class AppReviewManager;
class IPopupHost;
class PopupCatalog;

struct PopupServices {
    engine::Engine& engine;
    SoundManager& sound;
    AppReviewManager& review;
    IPopupHost& host;
    PopupCatalog& catalog;
};

}  // namespace Brivane

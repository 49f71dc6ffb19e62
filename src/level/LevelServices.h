// What the level scene and its dialogs are built with: the session's managers, the level's
// run record and the engine. The app fills one from its session; the scene builder hands
// each screen, controller and dialog only the references it uses.
#pragma once

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

namespace Brivane {
class IBannerLayout;
struct PopupServices;
class AdsManager;
class BVGameConfig;
class EventDispatcher;
class SoundManager;
class TrackingManager;
class UILoadingSceneController;
}  // namespace Brivane

namespace Brivane::Tessly {

class GameManager;
class LevelRun;
class LifeManager;
class ProfileManager;

struct LevelServices {
    engine::Engine& engine;
    ProfileManager& profile;
    LifeManager& lives;
    GameManager& game;
    BVGameConfig& config;
    TrackingManager& tracking;
    AdsManager& ads;
    SoundManager& sound;
    EventDispatcher& bus;
    UILoadingSceneController& loading;
    LevelRun& run;
    // What the screen's popup layer is attached with.
    const PopupServices& popups;
    // The ad policy's banner figures, for the screen's banner space.
    IBannerLayout& banners;
    engine::PreferenceStore& prefs;  // the free-booster claims
};

}  // namespace Brivane::Tessly

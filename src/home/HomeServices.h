// What the home scene is built with: the engine, the player's preferences and the
// managers of the session. The app fills it from its session; the scene builder hands
// each screen only the references it uses.
#pragma once

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

namespace Brivane {
struct PopupServices;
class EventDispatcher;
namespace Notify {
class NotifyManager;
}
class SoundManager;
class UILoadingSceneController;
class TrackingManager;
class AdsManager;
}  // namespace Brivane

namespace Brivane::Tessly {

class GameManager;
class ProfileManager;
class LifeManager;
struct DailyLevelSelection;

struct HomeServices {
    engine::Engine& engine;
    engine::PreferenceStore& prefs;
    EventDispatcher& bus;
    Notify::NotifyManager& notify;
    SoundManager& sound;
    UILoadingSceneController& loading;
    TrackingManager& tracking;
    AdsManager& ads;
    // The loaded configuration (difficulty list, collections, golden quest, lucky board)
    // and the one way a level starts.
    GameManager& game;
    ProfileManager& profile;
    LifeManager& lives;
    // The daily calendar's chosen day, kept from one home screen to the next.
    DailyLevelSelection& daily;
    // What the screen's popup layer is attached with.
    const PopupServices& popups;
};

}  // namespace Brivane::Tessly

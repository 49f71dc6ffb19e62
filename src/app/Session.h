// One player's session: the owner of the managers' state (record, lives, configuration
// and databases, tracking and attribution, ads, sound, the event bus, scenes, loading
// curtain), of the preference store and the save storage over the player's data folder,
// and the one place the floors below are wired together. It makes every manager itself,
// in the order they depend on each other, on named nodes under the engine's persistent
// root, and lets them go in the reverse order. Screens and managers receive what they use
// from here by constructor; nothing below the app reaches a manager by a global.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/storage/SaveSettings.h"

namespace engine {
class Engine;
class Node;
class DiskWriter;
class PreferenceStore;
class SaveStorage;
}  // namespace engine

namespace Brivane {
class AnalyticsService;
class EventDispatcher;
namespace Notify {
class NotifyManager;
}
class SoundManager;
class AppReviewManager;
class BVSceneManager;
class UILoadingSceneController;
class UILoadingScreen;
class TrackingManager;
class BV_MMPManager;
class BVGameConfig;
class RemoteServiceManager;
class AdsManager;
namespace Ads {
struct BVAdsEvent;
}
}  // namespace Brivane

namespace Brivane::Tessly {
class GameManager;
class ProfileManager;
class LifeManager;
class EarnedRewards;
class GameManagerHost;
class ScreenPopups;
class LevelRun;
class PopupHost;
class StartupWiring;
class BannerLayout;

struct SessionOptions {
    // The player's data folder (preferences, saves).
    std::filesystem::path dataDir;
    // The save storage's settings; none reads them from the assets' "Settings/SaveStorage"
    // (the game). Tests give their own.
    std::optional<engine::SaveSettings> saveSettings;
    // Saves and preference writes go to a writer thread, so the frame never waits on the
    // disk (the game); without it they are written at once.
    bool writeBehind = true;
    // The command line's remote settings address (empty: none).
    std::string remoteConfigUrl;
};

class Session {
  public:
    Session(engine::Engine& engine, SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The end of the session: transfers are abandoned (quitting never waits on the network)
    // and every pending write of the record, the lives and the preferences reaches the disk.
    void Close();

    // The save storage has its settings: progress can be saved.
    bool CanSave() const { return m_canSave; }

    engine::Engine& Engine() { return m_engine; }
    engine::PreferenceStore& Prefs() { return *m_prefs; }
    engine::SaveStorage& Saves() { return *m_saves; }
    const std::filesystem::path& DataDir() const { return m_options.dataDir; }
    AnalyticsService& Analytics() { return *m_analytics; }
    EventDispatcher& Bus() { return *m_bus; }
    Notify::NotifyManager& Notify() { return *m_notify; }
    EarnedRewards& Earned() { return *m_earned; }
    SoundManager& Sound() { return *m_sound; }
    AppReviewManager& Review() { return *m_review; }
    BVSceneManager& Scenes() { return *m_scenes; }
    UILoadingSceneController& Loading() { return *m_loading; }
    UILoadingScreen& LoadingScreen() { return *m_loadingScreen; }
    TrackingManager& Tracking() { return *m_tracking; }
    BV_MMPManager& Attribution() { return *m_mmp; }
    BVGameConfig& BuildConfig() { return *m_buildConfig; }
    RemoteServiceManager& Remote() { return *m_remote; }
    GameManager& Game() { return *m_game; }
    ProfileManager& Profile() { return *m_profile; }
    LifeManager& Lives() { return *m_lives; }
    AdsManager& Ads() { return *m_ads; }
    // The level screens' record of this run (the last set-up's error, the wins in a row).
    LevelRun& Run();
    // The popups' side of the session (made on first use).
    PopupHost& Popups();
    // What start-up asks of the managers (made on first use).
    StartupWiring& Startup();
    // The banner space's figures from the ad policy (made on first use).
    BannerLayout& Banners();

  private:
    void OpenStores();
    // A manager on its own node under the persistent root, installed for the code that
    // still reaches it by its type.
    template <class T, class... Args>
    T* Make(const char* name, Args&&... args);

    engine::Engine& m_engine;
    SessionOptions m_options;
    bool m_canSave = false;
    std::unique_ptr<engine::DiskWriter> m_writer;  // outlives the stores that write through it
    std::unique_ptr<engine::PreferenceStore> m_prefs;
    std::unique_ptr<engine::SaveStorage> m_saves;
    std::unique_ptr<AnalyticsService> m_analytics;
    std::unique_ptr<EventDispatcher> m_bus;
    std::unique_ptr<Notify::NotifyManager> m_notify;
    std::unique_ptr<EarnedRewards> m_earned;
    std::unique_ptr<Ads::BVAdsEvent> m_adsEvents;  // outlives the ad policy and its adapter
    std::unique_ptr<GameManagerHost> m_gameHost;
    std::unique_ptr<ScreenPopups> m_screenPopups;
    std::unique_ptr<LevelRun> m_run;
    std::unique_ptr<PopupHost> m_popups;
    std::unique_ptr<StartupWiring> m_startup;
    std::unique_ptr<BannerLayout> m_banners;
    // The managers' nodes in the order they were made.
    std::vector<engine::Node*> m_nodes;

    SoundManager* m_sound = nullptr;
    AppReviewManager* m_review = nullptr;
    BVSceneManager* m_scenes = nullptr;
    UILoadingSceneController* m_loading = nullptr;
    UILoadingScreen* m_loadingScreen = nullptr;
    BV_MMPManager* m_mmp = nullptr;
    TrackingManager* m_tracking = nullptr;
    BVGameConfig* m_buildConfig = nullptr;
    GameManager* m_game = nullptr;
    RemoteServiceManager* m_remote = nullptr;
    ProfileManager* m_profile = nullptr;
    LifeManager* m_lives = nullptr;
    AdsManager* m_ads = nullptr;
};

}  // namespace Brivane::Tessly

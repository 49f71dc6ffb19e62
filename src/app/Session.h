// One player's session: the owner of the managers' state (record, lives, configuration
// and databases, tracking and attribution, ads, sound, the event bus, scenes, loading
// curtain) and the one place the floors below are wired together. Screens and managers
// receive what they use from here by constructor; nothing below the app reaches a
// manager by a global.
#pragma once
#include <memory>

namespace engine {
class Engine;
}

namespace Brivane {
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
}  // namespace Brivane

namespace Brivane::Tessly {
class GameManager;
class ProfileManager;
class LifeManager;
class LevelRun;

class Session {
  public:
    explicit Session(engine::Engine& engine);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The end of the session: transfers are abandoned (quitting never waits on the network)
    // and every pending write of the record, the lives and the preferences reaches the disk.
    void Close();

    engine::Engine& Engine() { return m_engine; }
    EventDispatcher& Bus();
    Notify::NotifyManager& Notify();
    SoundManager& Sound();
    AppReviewManager& Review();
    BVSceneManager& Scenes();
    UILoadingSceneController& Loading();
    UILoadingScreen& LoadingScreen();
    TrackingManager& Tracking();
    BV_MMPManager& Attribution();
    BVGameConfig& BuildConfig();
    RemoteServiceManager& Remote();
    GameManager& Game();
    ProfileManager& Profile();
    LifeManager& Lives();
    AdsManager& Ads();
    // The level screens' record of this run (the last set-up's error, the wins in a row).
    LevelRun& Run();

  private:
    engine::Engine& m_engine;
    std::unique_ptr<LevelRun> m_run;
};

}  // namespace Brivane::Tessly

// Wiring of the game.
#include "app/Game.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "ads/AdsManager.h"
#include "analytics/BV_MMPManager.h"
#include "analytics/TrackingManager.h"
#include "app/Autoplay.h"
#include "app/CloudWiring.h"
#include "app/EventWiring.h"
#include "app/PopupHost.h"
#include "app/Scenes.h"
#include "app/Session.h"
#include "app/StartupWiring.h"
#include "app/driver/AdsDriver.h"
#include "app/driver/AnalyticsDriver.h"
#include "app/driver/AudioDriver.h"
#include "app/driver/BoardDriver.h"
#include "app/driver/BrowserDriver.h"
#include "app/driver/CloudDriver.h"
#include "app/driver/ConfigDriver.h"
#include "app/driver/DebugDriver.h"
#include "app/driver/DecorateDriver.h"
#include "app/driver/HomeDriver.h"
#include "app/driver/HomeFeaturesDriver.h"
#include "app/driver/LayoutDriver.h"
#include "app/driver/LevelDriver.h"
#include "app/driver/PopupDriver.h"
#include "app/driver/ProfileDriver.h"
#include "app/driver/ResultDriver.h"
#include "app/driver/ScriptDriver.h"
#include "board/MapController.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "config/RemoteServiceManager.h"
#include "engine/EngineCore.h"
#include "engine/platform/Reachability.h"
#include "engine/resource/Localization.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/BVSceneManager.h"
#include "framework/GameInitializer.h"
#include "framework/LoadingSceneController.h"
#include "framework/PersistentManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UILoadingScreen.h"
#include "framework/UIPopUpManager.h"
#include "level/LevelRun.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

namespace {
// --level N: once start-up has shown its first screen, level N starts (as the driver's
// start-level does), so an author can try a level in one step.
class StartLevelOnce : public engine::Behaviour {
  public:
    StartLevelOnce(int level, Session& session) : m_level(level), m_session(session) {}
    void Update(float) override {
        engine::Engine* e = GetEngine();
        if (!e || m_done) return;
        const int active = e->Scenes().ActiveIndex();
        if (active != SceneID::MenuHome && active != SceneID::MainGame) return;
        m_done = true;
        m_session.Run().Select(m_session.Profile(), m_level);
        e->Scenes().LoadScene(SceneID::MainGame);
        GetNode().Destroy();
    }

  private:
    int m_level;
    Session& m_session;
    bool m_done = false;
};
}  // namespace

Game::Game(CommandLine commandLine) : m_cmd(std::move(commandLine)) {}

Game::~Game() {
    // The screens go first, while the session's managers they were given still exist; a
    // scene change still pending is dropped unbuilt (an asynchronous load replaces it and
    // is unloaded before it is staged).
    if (m_engine) {
        m_engine->Scenes().LoadSceneAsync(SceneID::SplashScreen);
        m_engine->Scenes().UnloadAll();
    }
    // Quitting never waits on the network.
    m_cloud.reset();  // a transfer in progress is abandoned; the record it carried is still due
    if (m_session) m_session->Close();
    if (m_session) StopAnalytics(m_session->Analytics());
    m_driver.reset();
    m_session.reset();
    m_engine.reset();
}

bool Game::Init(std::string* error) {
    // The script is read before anything else opens a file: with few file handles left, a
    // start-up thread opening its database could otherwise take the one the script needs.
    if (!m_cmd.script.empty() && m_cmd.script != "-") {
        std::ifstream in(m_cmd.script, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot open script " + m_cmd.script;
            return false;
        }
        m_scriptText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    engine::EngineOptions options;
    options.headless = m_cmd.headless;
    options.screenWidth = m_cmd.screenWidth;
    options.screenHeight = m_cmd.screenHeight;
    options.windowWidth = m_cmd.windowWidth;
    options.windowHeight = m_cmd.windowHeight;
    options.assetRoots = m_cmd.assets;
    options.assetRoots.emplace_back(TESSLY_ASSETS_DIR);
    options.assetRoots.emplace_back(TESSLY_GEN_ASSETS_DIR);
    options.dataDir = m_cmd.dataDir;
    options.seed = m_cmd.seed;
    options.now = m_cmd.now;
    m_engine = std::make_unique<engine::Engine>(options);
    if (!m_engine->Init(error)) return false;
    if (m_cmd.checkBoard || m_cmd.autoplay > 0) MapController::SetAgreementChecks(true);
    SessionOptions sessionOptions;
    sessionOptions.dataDir = m_cmd.dataDir;
    sessionOptions.remoteConfigUrl = m_cmd.remoteConfigUrl;
    m_session = std::make_unique<Session>(*m_engine, std::move(sessionOptions));
    Session& session = *m_session;
    m_cloud = std::make_unique<CloudSave>(session, m_cmd.cloudUrl);
    // A language chosen in the settings wins over the system's; a new choice is kept.
    if (const std::string chosen = session.Prefs().GetString("language"); !chosen.empty())
        m_engine->Loc().Load(m_engine->Res(), chosen);
    m_engine->Loc().OnChoose(
        [&session](const std::string& language) { session.Prefs().SetString("language", language); });
    StartAnalytics(session.Analytics(), *m_engine, m_cmd.dataDir, m_cmd.analyticsUrl, session.Prefs());
    WireAnalytics(
        session.Tracking(), [&session] { return TrackingContext{session.Profile().Level()}; },
        [&session] { return session.Remote().IsInitSuccess || !session.Remote().HasAddress(); });
    m_engine->AddPauseListener([this, &session](bool paused) {
        if (!paused && m_cloud) m_cloud->OnForeground();
        if (paused) PersistAnalytics(session.Analytics());
        // Before start-up has loaded the record there are neither a record nor lives to keep.
        if (session.Profile().IsInit()) {
            session.Profile().OnApplicationPause(paused);
            session.Lives().OnApplicationPause(paused);
        }
        // Everything handed to the writer is on the disk before the game may be killed
        // (and preferences a full disk refused earlier are tried again).
        if (paused) session.Prefs().Flush();
        if (paused) session.Saves().Flush();
        if (!paused) NotifyAdsForeground(*m_session);
    });
    WireEventHooks(m_session->Scenes(), m_session->Tracking());
    RegisterScenes();
    m_driver = std::make_unique<ScriptDriver>(*m_engine);
    RegisterDriver();
    if (m_cmd.level > 0)
        m_engine->PersistentRoot().CreateChild("StartLevel").AddBehaviour<StartLevelOnce>(m_cmd.level, *m_session);
    m_engine->Scenes().LoadScene(SceneID::SplashScreen);
    return true;
}

void Game::RegisterScenes() {
    auto& scenes = m_engine->Scenes();
    scenes.Register(SceneID::SplashScreen, "SplashScreen", [this](engine::Node& root) {
        GameInitializer::BuildScene(root, m_session->Startup(), m_session->Prefs(), m_session->Saves());
    });
    scenes.Register(SceneID::LoadingScene, "LoadingScene",
                    [this](engine::Node& root) {
                        LoadingSceneController::BuildScene(root, m_session->Scenes(), m_session->Loading());
                    });
    RegisterHomeScene(*m_session);
    RegisterLevelScene(*m_session);
    scenes.Register(SceneID::GameResult, "GameResult", [](engine::Node&) {});
    // The home and the level screens each have their own music.
    SoundManager& sound = m_session->Sound();
    scenes.AddActivatedListener([&sound](int index) {
        if (index == SceneID::MenuHome) sound.SetMusicTrack(SoundManager::MUSIC_HOME);
        if (index == SceneID::MainGame) sound.SetMusicTrack(SoundManager::MUSIC_LEVEL);
    });
}

void Game::RegisterDriver() {
    RegisterProfileDriver(*m_driver, *m_session);
    RegisterAnalyticsDriver(*m_driver, m_session->Analytics());
    RegisterPopupDriver(*m_driver, *m_session);
    RegisterHomeDriver(*m_driver, *m_session);
    RegisterHomeFeaturesDriver(*m_driver, *m_session);
    RegisterDecorateDriver(*m_driver, *m_session);
    RegisterBoardDriver(*m_driver, *m_session);
    RegisterLevelDriver(*m_driver, *m_session);
    RegisterAdsDriver(*m_driver, *m_session);
    RegisterConfigDriver(*m_driver, *m_session);
    RegisterDebugDriver(*m_driver, m_session->Popups(), *m_session);
    RegisterResultDriver(*m_driver, *m_session);
    RegisterAudioDriver(*m_driver, *m_session);
    RegisterLayoutDriver(*m_driver, *m_engine);
    RegisterBrowserDriver(*m_driver, m_session->Popups());
    RegisterCloudDriver(*m_driver, *m_cloud);
    m_driver->AddStatePart([this](nlohmann::json& s) {
        s["curtain"] = m_session->Loading().StateName();
        s["loading"] = m_session->LoadingScreen().IsLoading();
        if (engine::Node* root = m_engine->SceneRoot())
            if (auto* init = root->GetBehaviourInChildren<GameInitializer>())
                s["progress"] = init->m_currentPercentLoadGame;
    });
}

int Game::Run() {
    if (!m_cmd.headless && m_cmd.script.empty()) return m_engine->RunWindowed();
    m_engine->Step(0);  // the first scene is applied between frames
    if (m_cmd.autoplay > 0) return RunAutoplay(*this, m_cmd.autoplay, std::cout) ? 0 : 1;
    if (m_cmd.script == "-") return m_driver->Run(std::cin, std::cout);
    std::istringstream in(m_scriptText);
    return m_driver->Run(in, std::cout);
}

}  // namespace Brivane::Tessly

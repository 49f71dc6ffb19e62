// The remote settings service against a real HTTP server on 127.0.0.1: values applied
// on the main thread and kept for the next offline start, failures that change
// nothing, and the cases that report completion at once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "config/RemoteServiceManager.h"
#include "engine/Engine.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/SaveStorage.h"
#include "framework/EventDispatcher.h"
#include "framework/GameInitializer.h"
#include "framework/GameServices.h"
#include "framework/LoadingSceneController.h"
#include "framework/SceneID.h"

using namespace Brivane;
using Brivane::Tessly::GameManager;

namespace {

class LocalServer {
  public:
    // Serves `body` with `status` at /settings, after `delayMs`.
    LocalServer(std::string body, int status = 200, int delayMs = 0) {
        m_server.Get("/settings",
                     [this, body, status, delayMs](const httplib::Request&, httplib::Response& res) {
                         ++m_requests;
                         if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                         res.status = status;
                         res.set_content(body, "application/json");
                     });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/settings"; }
    int Requests() const { return m_requests; }

  private:
    httplib::Server m_server;
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

class FixedReachability : public engine::Reachability {
  public:
    explicit FixedReachability(bool online) : m_online(online) {}
    engine::NetworkReachability Status() const override {
        return m_online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                        : engine::NetworkReachability::NotReachable;
    }

  private:
    bool m_online;
};

class RemoteServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.headless = true;
        o.assetRoots = {TESSLY_ASSETS_DIR};
        m_engine = std::make_unique<engine::Engine>(o);
        m_dir = std::filesystem::temp_directory_path() /
                ("tessly-remote-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        GameServices::InitForTests(m_engine.get(), m_dir);
        RemoteServiceManager::IsInitSuccess = false;
        Listen();
    }
    void TearDown() override {
        SingletonRegistry::ResetAll();
        m_engine->Step(0);
        EventDispatcher::ResetInstance();
        GameInitializer::Hooks() = StartupHooks{};
        GameServices::Shutdown();
        m_engine.reset();
        std::filesystem::remove_all(m_dir);
    }
    // As at the next launch: the managers are made again; the saved files stay.
    void Restart() {
        SingletonRegistry::ResetAll();
        m_engine->Step(0);
        EventDispatcher::ResetInstance();
        RemoteServiceManager::IsInitSuccess = false;
        m_events.clear();
        Listen();
    }
    void Listen() {
        EventDispatcher::Instance().RegisterListener(
            BVEventID::RemoteServiceInitSuccess,
            EventHandler::Free(&m_events, [this](const EventParam&) { m_events.push_back("init"); }));
        EventDispatcher::Instance().RegisterListener(
            BVEventID::RemoteServiceLoadRemoteCompleted,
            EventHandler::Free(&m_events, [this](const EventParam&) { m_events.push_back("completed"); }));
    }
    // The service with this address and time limit, on the network or off it.
    RemoteServiceManager& Service(const std::string& url, bool online = true, double timeout = 3.0) {
        RemoteServiceManager& service = RemoteServiceManager::Instance();
        RemoteServiceSettings settings;
        settings.Url = url;
        settings.TimeoutSeconds = timeout;
        service.SetSettings(settings);
        service.SetReachability(std::make_unique<FixedReachability>(online));
        return service;
    }
    bool Saved() const { return GameServices::Saves().Exists(GameManager::REMOTE_CONFIG_PATH); }

    std::unique_ptr<engine::Engine> m_engine;
    std::filesystem::path m_dir;
    std::vector<std::string> m_events;
};

}  // namespace

TEST_F(RemoteServiceTest, FetchAppliesValuesOnTheMainThreadAndTheNextOfflineStartKeepsThem) {
    LocalServer server(R"({"CoinRefill": "7", "ShowCoinAds": false, "CoinBoosterPop": "abc",
                           "CoinRewardedLevel": 1099511627781, "InterstitialTimeShow": 12.5,
                           "URLPolicy": "https://example.org/policy", "NotAField": 3})");
    RemoteServiceManager& service = Service(server.Url());
    m_engine->Advance(0.1);  // the service starts with the first frame and its answer is applied

    EXPECT_TRUE(service.IsLoadRemoteCompleted);
    EXPECT_TRUE(RemoteServiceManager::IsInitSuccess);
    EXPECT_EQ(m_events, (std::vector<std::string>{"init", "completed"}));
    EXPECT_EQ(server.Requests(), 2);  // the check, then the fetch
    const Tessly::RemoteConfigDataModel& remote = GameManager::Instance().RemoteConfigData();
    EXPECT_EQ(remote.CoinRefill, 7);
    EXPECT_FALSE(remote.ShowCoinAds);
    EXPECT_EQ(remote.CoinBoosterPop, 60);    // "abc" is not an int: the field keeps its value
    EXPECT_EQ(remote.CoinRewardedLevel, 5);  // 2^40 + 5 keeps its low 32 bits
    EXPECT_FLOAT_EQ(remote.InterstitialTimeShow, 12.5f);
    EXPECT_EQ(remote.URLPolicy, "https://example.org/policy");
    ASSERT_TRUE(Saved());

    Restart();
    RemoteServiceManager& offline = Service(server.Url(), /*online=*/false);
    offline.Initialize();
    EXPECT_TRUE(offline.IsLoadRemoteCompleted);
    EXPECT_EQ(m_events, (std::vector<std::string>{"completed"}));
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().CoinRefill, 7);
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().CoinRewardedLevel, 5);
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(RemoteServiceTest, FailedCheckOrFetchChangesNothingAndIsReportedAsFailed) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        int delayMs;
        std::size_t maxBytes;
    };
    const Case cases[] = {
        {"server error", R"({"CoinRefill": 7})", 500, 0, 1024 * 1024},
        {"hangs past the time limit", R"({"CoinRefill": 7})", 200, 1500, 1024 * 1024},
        {"answer too large", "{\"URLGame\": \"" + std::string(4096, 'x') + "\"}", 200, 0, 1024},
        {"not a JSON object", "<html>maintenance</html>", 200, 0, 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        LocalServer server(c.body, c.status, c.delayMs);
        RemoteServiceManager& service = RemoteServiceManager::Instance();
        RemoteServiceSettings settings;
        settings.Url = server.Url();
        settings.TimeoutSeconds = 0.4;
        settings.MaxBytes = c.maxBytes;
        service.SetSettings(settings);
        service.SetReachability(std::make_unique<FixedReachability>(true));
        service.Initialize();
        m_engine->Advance(0.05);

        EXPECT_FALSE(service.IsLoadRemoteCompleted);
        EXPECT_TRUE(service.IsLoadRemoteFailed);
        EXPECT_FALSE(RemoteServiceManager::IsInitSuccess);
        EXPECT_EQ(m_events, (std::vector<std::string>{"completed"}));
        EXPECT_FALSE(service.LastError().empty());
        EXPECT_EQ(GameManager::Instance().RemoteConfigData().CoinRefill, 400);
        EXPECT_FALSE(Saved());
    }
}

TEST_F(RemoteServiceTest, NoAddressOrNoNetworkReportsCompletionAtOnce) {
    LocalServer server(R"({"CoinRefill": 7})");
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "no address" : "no network");
        Restart();
        RemoteServiceManager& service = Service(online ? "" : server.Url(), online);
        service.Initialize();
        EXPECT_TRUE(service.IsLoadRemoteCompleted);  // before any frame
        EXPECT_EQ(m_events, (std::vector<std::string>{"completed"}));
        service.Initialize();  // later calls do nothing
        m_engine->Advance(0.05);
        EXPECT_EQ(m_events, (std::vector<std::string>{"completed"}));
        EXPECT_FALSE(RemoteServiceManager::IsInitSuccess);
    }
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().CoinRefill, 400);
}

TEST_F(RemoteServiceTest, AddressComesFromTheFileThenTheEnvironmentThenTheCommandLine) {
    const std::string file = R"({"url": "https://file.example/settings", "timeoutSeconds": 2.5})";
    ::unsetenv(std::string(RemoteServiceSettings::URL_ENVIRONMENT).c_str());
    RemoteServiceSettings fromFile = RemoteServiceSettings::Load(file);
    EXPECT_EQ(fromFile.Url, "https://file.example/settings");
    EXPECT_DOUBLE_EQ(fromFile.TimeoutSeconds, 2.5);
    EXPECT_EQ(fromFile.MaxBytes, 1024u * 1024u);

    ::setenv(std::string(RemoteServiceSettings::URL_ENVIRONMENT).c_str(), "https://env.example/s", 1);
    EXPECT_EQ(RemoteServiceSettings::Load(file).Url, "https://env.example/s");
    RemoteServiceSettings::SetAddressOverride("https://cli.example/s");
    EXPECT_EQ(RemoteServiceSettings::Load(file).Url, "https://cli.example/s");
    RemoteServiceSettings::SetAddressOverride("");
    ::unsetenv(std::string(RemoteServiceSettings::URL_ENVIRONMENT).c_str());

    // A damaged file and the shipped one: no address, the built-in limits.
    RemoteServiceSettings damaged = RemoteServiceSettings::Load(std::string("{url"));
    EXPECT_TRUE(damaged.Url.empty());
    EXPECT_DOUBLE_EQ(damaged.TimeoutSeconds, 10.0);
    RemoteServiceSettings shipped =
        RemoteServiceSettings::Load(m_engine->Res().LoadText(RemoteServiceSettings::SETTINGS_PATH));
    EXPECT_TRUE(shipped.Url.empty());
    EXPECT_EQ(shipped.MaxBytes, 1024u * 1024u);
}

TEST_F(RemoteServiceTest, StartUpAppliesServedValuesBeforeTheFirstLevelAndTheNextOfflineStartKeepsThem) {
    LocalServer server(R"({"TileSetConfig": 2, "CoinRefill": 9})");
    auto& scenes = m_engine->Scenes();
    scenes.Register(SceneID::SplashScreen, "SplashScreen",
                    [](engine::Node& r) { GameInitializer::BuildScene(r); });
    scenes.Register(SceneID::LoadingScene, "LoadingScene",
                    [](engine::Node& r) { LoadingSceneController::BuildScene(r); });
    scenes.Register(SceneID::MenuHome, "MenuHome", [](engine::Node&) {});
    scenes.Register(SceneID::MainGame, "MainGame", [](engine::Node&) {});
    // The app's wiring of the start-up to the game manager, the service and the build settings.
    StartupHooks& h = GameInitializer::Hooks();
    h = StartupHooks{};
    h.LoadChestContentConfig = [](bool force) { GameManager::Instance().LoadChestContentConfig(force); };
    h.InitializeTessly = [] { GameManager::Instance().InitializeTessly(); };
    h.IsWaitRemoteConfigLoaded = [] { return BVGameConfig::Instance().IsWaitRemoteConfigLoaded; };
    h.TimeWaitLoadRemoteConfig = [] { return BVGameConfig::Instance().TimeWaitLoadRemoteConfig; };
    h.IsLoadRemoteCompleted = [] { return RemoteServiceManager::Instance().IsLoadRemoteCompleted; };
    h.AppOpenEnableGameOpen = [] { return GameManager::Instance().RemoteConfigData().AppOpenEnableGameOpen; };
    const Tessly::TextLoader load = [this](const std::string& path) {
        return m_engine->Res().LoadText(path);
    };
    const auto set2 = Tessly::LoadChestContentConfig(load, 2).Record;

    Service(server.Url());
    scenes.LoadScene(SceneID::SplashScreen);
    m_engine->Advance(10.0);
    EXPECT_EQ(scenes.ActiveIndex(), SceneID::MainGame);  // a first start goes straight into the level
    EXPECT_EQ(GameManager::Instance().ChestContentConfig, set2);
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().CoinRefill, 9);

    Restart();
    Service(server.Url(), /*online=*/false).Initialize();
    GameManager::Instance().LoadChestContentConfig(false);
    EXPECT_EQ(GameManager::Instance().ChestContentConfig, set2);
    EXPECT_EQ(GameManager::Instance().RemoteConfigData().CoinRefill, 9);
    EXPECT_EQ(server.Requests(), 2);
}

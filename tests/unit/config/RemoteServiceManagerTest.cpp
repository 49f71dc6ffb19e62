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
#include "engine/EngineCore.h"
#include "engine/platform/Reachability.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/SaveStorage.h"
#include "framework/BVSceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/GameInitializer.h"
#include "framework/LoadingSceneController.h"
#include "framework/SceneID.h"
#include "support/FakeStartup.h"
#include "support/SessionFixture.h"

using namespace Brivane;
using Brivane::Tessly::GameManager;
using Brivane::Tessly::SessionFixture;

namespace {

// Serves one fixed answer from a thread of its own and counts the requests, so a test can prove
// that the service did or did not go to the network.
class SettingsServer {
  public:
    // Serves `body` with `status` at /settings, after `delayMs`.
    SettingsServer(std::string body, int status = 200, int delayMs = 0) {
        m_server.Get("/settings",
                     [this, body, status, delayMs](const httplib::Request&, httplib::Response& res) {
                         // Counted before the delay, so a request that the client gives up on is
                         // counted too.
                         ++m_requests;
                         if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                         res.status = status;
                         res.set_content(body, "application/json");
                     });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SettingsServer() {
        // The server has to be stopped first, since the thread sits in listen_after_bind and the
        // join waits for it to return.
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/settings"; }
    int Requests() const { return m_requests; }

  private:
    httplib::Server m_server;
    int m_port = 0;
    // Atomic because the handler counts on a server thread while the test reads the number on its
    // own.
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// Gives a fixed network state, so the results do not depend on the machine that runs the tests.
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

// Builds on the session fixture with the shipped assets and records the two service events in
// order, which lets the tests check both that an event came and that it came once.
class RemoteServiceTest : public SessionFixture {
  protected:
    engine::EngineOptions Options() override {
        engine::EngineOptions o = SessionFixture::Options();
        // The shipped assets replace the roots of the base fixture; the tests below load the
        // service settings file and the chest content from them.
        o.assetRoots = {TESSLY_ASSETS_DIR};
        return o;
    }
    void SetUp() override {
        SessionFixture::SetUp();
        // The base set-up has to come first, because Listen needs the session's event bus.
        Listen();
    }
    void TearDown() override { SessionFixture::TearDown(); }
    // As at the next launch: the managers are made again; the saved files stay.
    void Restart() {
        RestartSession();
        // Cleared after the restart, so events from the previous launch do not count toward the
        // next one.
        m_events.clear();
        // The listeners are registered again because the restart makes the managers anew; without
        // this m_events would stay empty.
        Listen();
    }
    void Listen() {
        S().Bus().RegisterListener(
            BVEventID::RemoteServiceInitSuccess,
            EventHandler::Free(&m_events, [this](const EventParam&) { m_events.push_back("init"); }));
        S().Bus().RegisterListener(
            BVEventID::RemoteServiceLoadRemoteCompleted,
            EventHandler::Free(&m_events, [this](const EventParam&) { m_events.push_back("completed"); }));
    }
    // The service with this address and time limit, on the network or off it.
    RemoteServiceManager& Service(const std::string& url, bool online = true, double timeout = 3.0) {
        RemoteServiceManager& service = S().Remote();
        RemoteServiceSettings settings;
        settings.Url = url;
        settings.TimeoutSeconds = timeout;
        service.SetSettings(settings);
        service.SetReachability(std::make_unique<FixedReachability>(online));
        return service;
    }
    bool Saved() { return S().Saves().Exists(GameManager::REMOTE_CONFIG_PATH); }

    std::vector<std::string> m_events;
};

}  // namespace

TEST_F(RemoteServiceTest, FetchAppliesValuesOnTheMainThreadAndTheNextOfflineStartKeepsThem) {
    // The body mixes the forms a server may send: a number as text, real JSON types, a text that
    // is no number, an integer beyond 32 bits and an unknown key. One bad member must not stop the
    // others from being applied.
    SettingsServer server(R"({"CoinRefill": "7", "ShowCoinAds": false, "CoinBoosterPop": "abc",
                           "CoinRewardedLevel": 1099511627781, "InterstitialTimeShow": 12.5,
                           "URLPolicy": "https://example.org/policy", "NotAField": 3})");
    RemoteServiceManager& service = Service(server.Url());
    E().Advance(0.1);  // the service starts with the first frame and its answer is applied

    EXPECT_TRUE(service.IsLoadRemoteCompleted);
    EXPECT_TRUE(S().Remote().IsInitSuccess);
    // The order matters: "init" follows the successful check, and "completed" comes after the
    // fetch that needs that check.
    EXPECT_EQ(m_events, (std::vector<std::string>{"init", "completed"}));
    EXPECT_EQ(server.Requests(), 2);  // the check, then the fetch
    // This is the game manager's own record, so the checks below show that the values reached the
    // game and not just the service.
    const Tessly::RemoteConfigDataModel& remote = S().Game().RemoteConfigData();
    EXPECT_EQ(remote.CoinRefill, 7);
    EXPECT_FALSE(remote.ShowCoinAds);
    EXPECT_EQ(remote.CoinBoosterPop, 60);    // "abc" is not an int: the field keeps its value
    EXPECT_EQ(remote.CoinRewardedLevel, 5);  // 2^40 + 5 keeps its low 32 bits
    EXPECT_FLOAT_EQ(remote.InterstitialTimeShow, 12.5f);
    EXPECT_EQ(remote.URLPolicy, "https://example.org/policy");
    ASSERT_TRUE(Saved());

    Restart();
    // The server is still running and its address is still given, so it is the network state alone
    // that keeps the service from asking.
    RemoteServiceManager& offline = Service(server.Url(), /*online=*/false);
    offline.Initialize();
    EXPECT_TRUE(offline.IsLoadRemoteCompleted);
    // Offline there is no check, hence no "init", yet completion is still reported so that a
    // waiting start-up can go on.
    EXPECT_EQ(m_events, (std::vector<std::string>{"completed"}));
    // The values come from the file saved in the first run: 7 and not the default 400, and the 5
    // already cut to 32 bits.
    EXPECT_EQ(S().Game().RemoteConfigData().CoinRefill, 7);
    EXPECT_EQ(S().Game().RemoteConfigData().CoinRewardedLevel, 5);
    // Still the two requests of the first run.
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
    // Each row fails for one reason only. The first two would deliver a valid 7 if the status or
    // the delay were ignored, so CoinRefill at 400 below proves that the answer was dropped.
    const Case cases[] = {
        {"server error", R"({"CoinRefill": 7})", 500, 0, 1024 * 1024},
        {"hangs past the time limit", R"({"CoinRefill": 7})", 200, 1500, 1024 * 1024},
        {"answer too large", "{\"URLGame\": \"" + std::string(4096, 'x') + "\"}", 200, 0, 1024},
        {"not a JSON object", "<html>maintenance</html>", 200, 0, 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Made inside the loop, so each case has its own server, stopped before the next Restart.
        SettingsServer server(c.body, c.status, c.delayMs);
        RemoteServiceManager& service = S().Remote();
        RemoteServiceSettings settings;
        settings.Url = server.Url();
        // Well below the 1500 ms delay of the second row, so that request runs into the limit; the
        // other rows answer without delay.
        settings.TimeoutSeconds = 0.4;
        settings.MaxBytes = c.maxBytes;
        service.SetSettings(settings);
        service.SetReachability(std::make_unique<FixedReachability>(true));
        service.Initialize();
        E().Advance(0.05);

        EXPECT_FALSE(service.IsLoadRemoteCompleted);
        // Failure has a flag of its own. The "completed" event is sent here as well, so a listener
        // has to read the flags to learn how the load ended.
        EXPECT_TRUE(service.IsLoadRemoteFailed);
        // False for the rows with status 200 too: an answer counts as a success only when its body
        // can be used.
        EXPECT_FALSE(S().Remote().IsInitSuccess);
        EXPECT_EQ(m_events, (std::vector<std::string>{"completed"}));
        EXPECT_FALSE(service.LastError().empty());
        EXPECT_EQ(S().Game().RemoteConfigData().CoinRefill, 400);
        // Nothing may be written on failure, or the next start would take the file for fetched
        // settings.
        EXPECT_FALSE(Saved());
    }
}

TEST_F(RemoteServiceTest, NoAddressOrNoNetworkReportsCompletionAtOnce) {
    SettingsServer server(R"({"CoinRefill": 7})");
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "no address" : "no network");
        Restart();
        // Each pass has one reason to skip the request: online without an address, then offline
        // with a good one.
        RemoteServiceManager& service = Service(online ? "" : server.Url(), online);
        service.Initialize();
        EXPECT_TRUE(service.IsLoadRemoteCompleted);  // before any frame
        EXPECT_EQ(m_events, (std::vector<std::string>{"completed"}));
        service.Initialize();  // later calls do nothing
        E().Advance(0.05);
        EXPECT_EQ(m_events, (std::vector<std::string>{"completed"}));
        EXPECT_FALSE(S().Remote().IsInitSuccess);
    }
    // The counter covers both passes, as the server lives outside the loop.
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(S().Game().RemoteConfigData().CoinRefill, 400);
}

TEST_F(RemoteServiceTest, AddressComesFromTheFileThenTheEnvironmentThenTheCommandLine) {
    const std::string file = R"({"url": "https://file.example/settings", "timeoutSeconds": 2.5})";
    ::unsetenv(std::string(RemoteServiceSettings::URL_ENVIRONMENT).c_str());
    // The environment variable is cleared before this, since it would win over the file and a
    // value set on the machine would change the result.
    RemoteServiceSettings fromFile = RemoteServiceSettings::Load(file);
    EXPECT_EQ(fromFile.Url, "https://file.example/settings");
    EXPECT_DOUBLE_EQ(fromFile.TimeoutSeconds, 2.5);
    // The file gives no size limit, so the built-in 1048576 bytes apply; a partial file is enough.
    EXPECT_EQ(fromFile.MaxBytes, 1024u * 1024u);

    ::setenv(std::string(RemoteServiceSettings::URL_ENVIRONMENT).c_str(), "https://env.example/s", 1);
    EXPECT_EQ(RemoteServiceSettings::Load(file).Url, "https://env.example/s");
    // The variable is still set here, so this shows the command line winning over both other
    // sources.
    EXPECT_EQ(RemoteServiceSettings::Load(file, "https://cli.example/s").Url, "https://cli.example/s");
    ::unsetenv(std::string(RemoteServiceSettings::URL_ENVIRONMENT).c_str());

    // A damaged file and the shipped one: no address, the built-in limits.
    RemoteServiceSettings damaged = RemoteServiceSettings::Load(std::string("{url"));
    EXPECT_TRUE(damaged.Url.empty());
    EXPECT_DOUBLE_EQ(damaged.TimeoutSeconds, 10.0);
    // The shipped file is read with the variable unset again; otherwise the address would not be
    // empty.
    RemoteServiceSettings shipped =
        RemoteServiceSettings::Load(E().Res().LoadText(RemoteServiceSettings::SETTINGS_PATH));
    EXPECT_TRUE(shipped.Url.empty());
    EXPECT_EQ(shipped.MaxBytes, 1024u * 1024u);
}

TEST_F(RemoteServiceTest, StartUpAppliesServedValuesBeforeTheFirstLevelAndTheNextOfflineStartKeepsThem) {
    SettingsServer server(R"({"TileSetConfig": 2, "CoinRefill": 9})");
    // The app's wiring of the start-up to the game manager, the service and the build settings.
    struct Startup : FakeStartup {
        explicit Startup(Tessly::Session& s) : session(s) {}
        void LoadChestContentConfig(bool force) override { session.Game().LoadChestContentConfig(force); }
        void InitializeTessly() override { session.Game().InitializeTessly(); }
        bool IsWaitRemoteConfigLoaded() override { return session.BuildConfig().IsWaitRemoteConfigLoaded; }
        float TimeWaitLoadRemoteConfig() override { return session.BuildConfig().TimeWaitLoadRemoteConfig; }
        bool IsLoadRemoteCompleted() override { return session.Remote().IsLoadRemoteCompleted; }
        bool AppOpenEnableGameOpen() override {
            return session.Game().RemoteConfigData().AppOpenEnableGameOpen;
        }
        Tessly::Session& session;
    } startup(S());
    auto& scenes = E().Scenes();
    // The builder captures startup by reference and runs when the scene loads, so startup must
    // live through the Advance below.
    scenes.Register(SceneID::SplashScreen, "SplashScreen", [this, &startup](engine::Node& r) {
        GameInitializer::BuildScene(r, startup, S().Prefs(), S().Saves());
    });
    scenes.Register(SceneID::LoadingScene, "LoadingScene", [this](engine::Node& r) {
        LoadingSceneController::BuildScene(r, S().Scenes(), S().Loading());
    });
    // Menu and level are empty scenes: the test needs to know which one becomes active, not what
    // is in it.
    scenes.Register(SceneID::MenuHome, "MenuHome", [](engine::Node&) {});
    scenes.Register(SceneID::MainGame, "MainGame", [](engine::Node&) {});
    const Tessly::TextLoader load = [this](const std::string& path) { return E().Res().LoadText(path); };
    // The expected chest content is read straight from set 2, the number the server sends as
    // TileSetConfig, and so does not depend on the path under test.
    const auto set2 = Tessly::LoadChestContentConfig(load, 2).Record;

    // The service gets its address before the splash scene loads, because the start-up waits on
    // its completion flag.
    Service(server.Url());
    scenes.LoadScene(SceneID::SplashScreen);
    E().Advance(10.0);
    EXPECT_EQ(scenes.ActiveIndex(), SceneID::MainGame);  // a first start goes straight into the level
    // This holds only if the fetched TileSetConfig was applied before the start-up loaded the
    // chest content; loading first would have used the set chosen by the old value.
    EXPECT_EQ(S().Game().ChestContentConfig, set2);
    EXPECT_EQ(S().Game().RemoteConfigData().CoinRefill, 9);

    Restart();
    Service(server.Url(), /*online=*/false).Initialize();
    // No scene runs after the restart, so the chest content is loaded by hand; it finds set 2
    // through the saved settings.
    S().Game().LoadChestContentConfig(false);
    EXPECT_EQ(S().Game().ChestContentConfig, set2);
    EXPECT_EQ(S().Game().RemoteConfigData().CoinRefill, 9);
    // The check and the fetch of the first start; the offline start adds none.
    EXPECT_EQ(server.Requests(), 2);
}

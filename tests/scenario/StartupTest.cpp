// Start-up of the real game: level commands sent while it is still starting, a remote
// settings service that fails or never answers, an ad SDK that is late or never ready,
// attribution in the shipped settings, level starts from the home screen, and the
// application coming back from the background.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DriverRun.h"

namespace {

// A remote settings service on 127.0.0.1 that answers every request with `status`, or
// never answers while `hang` is set (until the server stops).
class SettingsServer {
  public:
    // The handler is registered before the server listens, and the constructor returns only once
    // the server is running, so a game launched straight after it finds a service that answers.
    // The handler holds this, so the object has to stay where it was built.
    explicit SettingsServer(int status, bool hang = false) {
        m_server.Get("/settings", [this, status, hang](const httplib::Request&, httplib::Response& res) {
            // Counted before the hang loop, so Requests() already shows a request that is still
            // waiting for its answer. The quit test relies on that.
            ++m_requests;
            while (hang && !m_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The body is the same for every status. With 500 it still offers CoinRefill 7, so a
            // game that read the body of a failed answer would show 7 instead of 400.
            res.status = status;
            res.set_content(R"({"CoinRefill": 7})", "application/json");
        });
        // The port is known before the listening thread exists, so m_port is written once, by the
        // constructor's thread, and Arg() can read it without a lock.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters: a hung handler leaves its loop only when m_stopping is set, and the join
    // returns only after the listening thread has finished with its handlers. Stopping first would
    // leave the join waiting on a handler that never ends.
    ~SettingsServer() {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }
    std::string Arg() const {
        return "--remote-config http://127.0.0.1:" + std::to_string(m_port) + "/settings";
    }
    int Requests() const { return m_requests; }

  private:
    httplib::Server m_server;
    int m_port = 0;
    // Atomic because the server's threads count while the test's thread polls.
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// An extra asset folder holding one settings file.
std::string AssetsWith(const std::filesystem::path& dir, const std::string& file, const std::string& json) {
    const std::filesystem::path assets = dir / "assets";
    // The file name may hold a folder: "Settings/AdNetwork.json" needs assets/Settings to exist,
    // as opening a stream creates no folders.
    std::filesystem::create_directories((assets / file).parent_path());
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before a game is launched with it.
    std::ofstream(assets / file) << json;
    return "--assets '" + assets.string() + "'";
}

// Keeps just the answers with a "scene", so an index into the result counts state commands and not
// lines of the script.
std::vector<nlohmann::json> States(const scenario::RunResult& r) {
    std::vector<nlohmann::json> out;
    for (const auto& a : r.answers)
        if (a.contains("scene")) out.push_back(a);
    return out;
}

// Reads one JSON record per line. A file that can't be opened gives an empty list, which the
// callers' size checks then report.
std::vector<nlohmann::json> Records(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}

// Keeps the order of the log, so a later launch's records come after an earlier one's.
std::vector<nlohmann::json> Named(const std::vector<nlohmann::json>& records, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& r : records)
        if (r.value("name", "") == name) out.push_back(r);
    return out;
}

std::string Param(const nlohmann::json& record, const std::string& name) {
    for (const auto& p : record["params"])
        if (p["name"] == name)
            return p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump();
    return "<none>";
}

}  // namespace

// The script has no wait before start-level, so the command arrives during start-up. The state
// that follows must agree with what the command answered.
TEST(Startup, StartLevelSentWhileStartingPlaysTheLevelItReports) {
    scenario::TempDir dir("startup-level");
    auto r = scenario::RunScript("start-level 3\nstate\nquit\n", "--seed 5", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    ASSERT_GE(r.answers.size(), 2u) << r.raw;
    const nlohmann::json& started = r.answers[0];
    ASSERT_TRUE(started.value("ok", false)) << started.dump();
    EXPECT_EQ(started["level"], 3);
    EXPECT_EQ(started.value("file", ""), "LevelData/Version_1/3") << "the board loaded is the one reported";
    const nlohmann::json& state = r.answers[1];
    EXPECT_EQ(state["scene"], "MainGame");
    EXPECT_EQ(state["level"], 3);
    EXPECT_EQ(state["game_state"], "Playing");
}

// The state is taken at 3 s, inside the 5 s limit, so reaching the level by then shows that the
// failure itself ended the wait.
TEST(Startup, RemoteSettingsThatFailAtOnceEndTheWaitAtOnce) {
    scenario::TempDir dir("startup-500");
    SettingsServer server(500);
    // The shipped build waits up to 5 s for remote settings; a failed fetch must not.
    auto r = scenario::RunScript("wait 3\nstate\nremote\nquit\n", server.Arg(), dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto states = States(r);
    ASSERT_EQ(states.size(), 1u) << r.raw;
    EXPECT_EQ(states[0]["scene"], "MainGame") << "still on the splash screen 3 s in: " << states[0].dump();
    EXPECT_GE(server.Requests(), 1);
    // Each command has its own answer, wait included: 0 is the wait, 1 the state and 2 the remote
    // settings.
    EXPECT_EQ(r.answers[2]["remote"]["CoinRefill"], 400) << "a failed fetch changes nothing";
}

// RunScript takes the whole script up front, but here "quit" must depend on what the server has
// seen, so the test starts the game itself and writes to its input.
TEST(Startup, QuittingDuringAHungRemoteFetchDoesNotWaitForIt) {
    scenario::TempDir dir("startup-hang");
    SettingsServer server(200, /*hang=*/true);
    // Commands come on standard input, so "quit" is sent once the fetch is in flight.
    const std::string cmd = std::string(TESSLY_BIN) + " --headless --script - --data-dir '" +
                            (dir.path / "data").string() + "' " + server.Arg() + " >/dev/null 2>'" +
                            (dir.path / "stderr.txt").string() + "'";
    FILE* game = popen(cmd.c_str(), "w");
    ASSERT_NE(game, nullptr);
    // Polls for at most 500 times 10 ms, about 5 s, and stops at the first request.
    for (int i = 0; i < 500 && server.Requests() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(server.Requests(), 1) << "the fetch had started";
    // The clock starts after the fetch has begun, so start-up time isn't counted as quitting time.
    const auto begin = std::chrono::steady_clock::now();
    std::fputs("quit\n", game);
    std::fflush(game);
    // Blocks until the game has exited, so the time measured runs from "quit" to the end of the
    // process.
    const int status = pclose(game);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status;
    // The service's own time limit is 10 s; quitting abandons the transfer instead.
    EXPECT_LT(seconds, 4.0) << "the game took " << seconds << " s to quit";
}

TEST(Startup, AnAdSdkThatIsNotReadyHoldsStartUpOnlyForABoundThenAdsArriveLater) {
    scenario::TempDir dir("startup-sdk");
    // The ad SDK reports ready 9.5 s after launch (0.5 s consent, then 9 s).
    const std::string slowSdk = AssetsWith(dir.path, "Settings/AdNetwork.json", R"({"InitLatency": 9})");
    struct Launch {
        const char* name;
        const char* screen;
    };
    // Both launches share one data folder, and the first leaves the data that makes the second a
    // later start, so their order can't change. The states fall at 8 s, before the SDK is ready,
    // and at 13 s, about 3.5 s after.
    for (const Launch& launch : {Launch{"first start", "MainGame"}, Launch{"later start", "MenuHome"}}) {
        SCOPED_TRACE(launch.name);
        auto r = scenario::RunScript("wait 8\nstate\nwait 5\nstate\nquit\n", slowSdk, dir.path);
        ASSERT_EQ(r.exitCode, 0) << r.raw;
        const auto states = States(r);
        ASSERT_EQ(states.size(), 2u) << r.raw;
        EXPECT_EQ(states[0]["scene"], launch.screen) << states[0].dump();
        EXPECT_FALSE(states[0]["ads"]["sdk_ready"].get<bool>());
        EXPECT_TRUE(states[1]["ads"]["sdk_ready"].get<bool>()) << states[1]["ads"].dump();
        EXPECT_TRUE(states[1]["ads"]["loaded"]["interstitial"].get<bool>()) << states[1]["ads"].dump();
    }
}

TEST(Startup, AttributionSendsTheFirstLevelStartInTheShippedSettings) {
    scenario::TempDir dir("startup-mmp");
    auto r = scenario::RunScript("wait 8\nanalytics_flush\nquit\n", "", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto starts = Named(Records(dir.path / "data" / "attribution_events.jsonl"), "level_start");
    ASSERT_EQ(starts.size(), 1u) << "no attribution event reached the log";
    EXPECT_EQ(Param(starts[0], "level_name"), "1");
}

TEST(Startup, PlayOnTheHomeScreenTakesALifeAndLogsTheLevelStart) {
    scenario::TempDir dir("startup-home-play");
    // This run leaves a saved game behind; without it the next launch would go into level 1 and
    // have no Play button to press.
    ASSERT_EQ(scenario::RunScript("wait 8\nquit\n", "", dir.path).exitCode, 0);  // the first level
    auto r = scenario::RunScript(
        "wait 10\nbutton OnButtonPlay\nwait 4\nstate\nprofile\nanalytics_flush\nquit\n", "", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    ASSERT_TRUE(r.answers[1].contains("clicked")) << r.answers[1].dump();
    EXPECT_EQ(r.answers[3]["scene"], "MainGame");
    EXPECT_EQ(r.answers[4]["Life"], 4) << "the home screen's start costs one life";
    const auto analytics = Named(Records(dir.path / "data" / "analytics_events.jsonl"), "level_start");
    const auto attribution = Named(Records(dir.path / "data" / "attribution_events.jsonl"), "level_start");
    // The log carries on across launches, so index 1 is the home screen's start. It is level 1
    // again because the first run quit without winning it.
    ASSERT_EQ(analytics.size(), 2u) << "the first start's and the home screen's";
    EXPECT_EQ(Param(analytics[1], "level"), "1");
    EXPECT_EQ(attribution.size(), 2u);
}

TEST(Startup, ReturningFromTheBackgroundShowsTheAppOpenAdAndScreensAreReported) {
    scenario::TempDir dir("startup-foreground");
    const std::string appOpen = AssetsWith(dir.path, "RemoteConfigData.json", R"({"AppOpenEnable": true})");
    auto r = scenario::RunScript(
        "wait 6\nbackground\nwait 1\nforeground\nwait 0.5\nstate\nanalytics_flush\nquit\n", appOpen,
        dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const auto states = States(r);
    ASSERT_EQ(states.size(), 1u) << r.raw;
    EXPECT_EQ(states[0]["ads"]["showing"], "app_open") << states[0]["ads"].dump();

    const auto records = Records(dir.path / "data" / "analytics_events.jsonl");
    EXPECT_EQ(Named(records, "ads_appopen_show").size(), 1u);
    std::vector<std::string> screens;
    for (const auto& s : Named(records, "screen_view")) screens.push_back(Param(s, "screen_name"));
    // Compares order and length too, so a second view of the level logged on the return from the
    // background would fail here.
    EXPECT_EQ(screens, (std::vector<std::string>{"SplashScreen", "MainGame"}));
}

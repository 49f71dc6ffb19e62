// Cloud save through the real binaries on loopback: progress made on one device appears on
// another after linking, with the player's choice (made in its dialog) when both have
// progress; a service that is down, fails or answers late loses nothing.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DriverRun.h"
#include "DriverSession.h"

namespace {

using nlohmann::json;

// tessly-cloud on a free loopback port, over a SQLite file in `dir`.
class CloudService {
  public:
    explicit CloudService(const std::filesystem::path& dir) {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            const std::string db = (dir / "service.sqlite").string();
            execl(TESSLY_CLOUD_BIN, TESSLY_CLOUD_BIN, "serve", "--database", db.c_str(), "--host",
                  "127.0.0.1", "--port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        char line[256] = {};
        if (in && fgets(line, sizeof line, in)) {
            const std::string text = line;
            const auto at = text.find("http://");
            if (at != std::string::npos) url = text.substr(at, text.find_first_of("\r\n", at) - at);
        }
        if (in) fclose(in);
    }
    ~CloudService() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    std::string url;

  private:
    pid_t m_pid = -1;
};

// Between the game and the service: passes every request on, and answers the next
// `failWrites` writes of the record (after letting `passFirst` through) with a 500 itself, or
// holds the service's answer to the next `slowWrites` for `holdMs` (the service has stored the
// record by then). It notes each write: the level it carried and the status the game got.
class CloudProxy {
  public:
    struct Write {
        int level;
        int status;
    };
    explicit CloudProxy(const std::string& target) : m_target(target) {
        auto pass = [this](const httplib::Request& req, httplib::Response& res) { Pass(req, res); };
        m_server.Get(".*", pass);
        m_server.Post(".*", pass);
        m_server.Put(".*", pass);
        const int port = m_server.bind_to_any_port("127.0.0.1");
        url = "http://127.0.0.1:" + std::to_string(port);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CloudProxy() {
        m_server.stop();
        m_thread.join();
    }
    std::vector<Write> Writes() {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }
    int Requests() const { return m_requests; }

    std::string url;
    std::atomic<int> failWrites{0};
    std::atomic<int> passFirst{0};
    std::atomic<int> slowWrites{0};
    int holdMs = 2500;

  private:
    void Pass(const httplib::Request& req, httplib::Response& res) {
        ++m_requests;
        const bool write = req.method == "PUT" && req.path == "/v1/record";
        int level = 0;
        if (write) {
            const json body = json::parse(req.body, nullptr, false);
            if (body.is_object() && body.contains("data")) level = body["data"].value("Level", 0);
        }
        auto note = [&](int status) {
            std::lock_guard lock(m_mutex);
            if (write) m_writes.push_back({level, status});
        };
        if (write && failWrites > 0 && passFirst-- <= 0) {
            --failWrites;
            res.status = 500;
            res.set_content(R"({"message":"the database is away"})", "application/json");
            return note(500);
        }
        httplib::Client client(m_target);
        httplib::Headers headers;
        for (const char* name : {"Authorization", "Tessly-Account"})
            if (req.has_header(name)) headers.emplace(name, req.get_header_value(name));
        httplib::Result answer = req.method == "GET" ? client.Get(req.path.c_str(), headers)
                                 : req.method == "POST"
                                     ? client.Post(req.path.c_str(), headers, req.body, "application/json")
                                     : client.Put(req.path.c_str(), headers, req.body, "application/json");
        if (!answer) {
            res.status = 502;
            return note(502);
        }
        if (write && slowWrites > 0) {
            --slowWrites;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            note(-answer->status);  // stored by the service, but answered too late for the game
        } else {
            note(answer->status);
        }
        res.status = answer->status;
        res.set_content(answer->body, "application/json");
    }

    std::string m_target;
    httplib::Server m_server;
    std::thread m_thread;
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    std::vector<Write> m_writes;
};

// An extra asset folder whose cloud settings give up on a request after `timeoutMs`.
std::filesystem::path CloudAssets(const std::filesystem::path& dir, int timeoutMs) {
    const std::filesystem::path assets = dir / "assets";
    std::filesystem::create_directories(assets / "Settings");
    std::ofstream(assets / "Settings" / "Cloud.json")
        << R"({"serviceUrl": "", "requestTimeoutMs": )" << timeoutMs << "}";
    return assets;
}

json Last(const scenario::RunResult& r, const char* key) {
    for (auto it = r.answers.rbegin(); it != r.answers.rend(); ++it)
        if (it->contains(key)) return (*it)[key];
    return nullptr;
}

TEST(CloudSave, ProgressOnOneDeviceAppearsOnALinkedOneAfterThePlayerChooses) {
    scenario::TempDir dir("cloudsave");
    CloudService service(dir.path);
    ASSERT_FALSE(service.url.empty()) << "the service did not start";
    const std::string cloud = " --seed 4 --cloud " + service.url;
    const std::filesystem::path a = dir.path / "a", b = dir.path / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);

    // Device A turns cloud save on and plays two levels; a later start sends what was won.
    auto on = scenario::RunScript("wait 8\ncloud on\nwait 1\nstate\n", cloud, a);
    json st = Last(on, "cloud");
    ASSERT_TRUE(st.is_object()) << on.raw;
    EXPECT_EQ(st["enabled"], true);
    EXPECT_FALSE(st["account"].get<std::string>().empty()) << st.dump();
    const std::string played = std::string(TESSLY_BIN) + " --headless --autoplay 2 --data-dir '" +
                               (a / "data").string() + "'" + cloud + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(played.c_str()), 0);
    auto code = scenario::RunScript("wait 8\nwait 3\ncloud link-code\nwait 1\nstate\nprofile\n", cloud, a);
    st = Last(code, "cloud");
    ASSERT_TRUE(st.is_object()) << code.raw;
    EXPECT_EQ(st["pending"], false) << st.dump();
    const std::string linkCode = st["link_code"];
    ASSERT_EQ(linkCode.size(), 8u) << st.dump();
    const int levelOnA = Last(code, "Level").get<int>();
    ASSERT_GT(levelOnA, 1) << "the autoplay won a level";

    // Device B, whose player won a level of their own there, enters the code: both are
    // shown, nothing is replaced until the player chooses the other device's.
    const std::string playedB = std::string(TESSLY_BIN) + " --headless --seed 9 --autoplay 1 --data-dir '" +
                                (b / "data").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(playedB.c_str()), 0);
    auto linked = scenario::RunScript(
        "wait 8\ncloud enter " + linkCode + "\nwait 2\nstate\ncloud choose other\nwait 2\nstate\nprofile\n",
        cloud, b);
    json choice = nullptr;
    for (const json& j : linked.answers)
        if (j.contains("cloud") && j["cloud"]["conflict"].is_object()) choice = j["cloud"]["conflict"];
    ASSERT_TRUE(choice.is_object()) << linked.raw;
    EXPECT_EQ(choice["other_device"]["level"], levelOnA);
    EXPECT_EQ(choice["this_device"]["level"], 2);
    EXPECT_EQ(Last(linked, "Level"), levelOnA) << "device B now has device A's progress";
    EXPECT_TRUE(Last(linked, "cloud")["conflict"].is_null());
}

TEST(CloudSave, AServiceThatIsDownLosesNothingAndTheProgressStaysDue) {
    scenario::TempDir dir("cloudsave-down");
    std::string url;
    {
        CloudService service(dir.path);
        ASSERT_FALSE(service.url.empty());
        url = service.url;
        auto on = scenario::RunScript("wait 8\ncloud on\nwait 1\nstate\n", " --cloud " + url, dir.path);
        ASSERT_EQ(Last(on, "cloud")["enabled"], true) << on.raw;
    }
    // The service is gone: the game plays on, keeps the progress and keeps it due for the
    // next answer (the service coming back is in the unit tests: the same port is needed).
    const std::string played = std::string(TESSLY_BIN) + " --headless --seed 4 --autoplay 1 --data-dir '" +
                               (dir.path / "data").string() + "' --cloud " + url + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(played.c_str()), 0);
    auto offline = scenario::RunScript("wait 8\nwait 3\nstate\n", " --cloud " + url, dir.path);
    json st = Last(offline, "cloud");
    EXPECT_EQ(st["pending"], true) << st.dump();
    EXPECT_NE(st["message"].get<std::string>().find("did not answer"), std::string::npos) << st.dump();
}

// A write the service fails (500), or stores but answers after the game has given up on it,
// loses nothing: the progress stays due, a save made during the back-off asks nothing of the
// service, and the retry sends the newest record (the late one is not taken for another
// device's).
TEST(CloudSave, AFailedOrLateWriteLosesNothingAndTheRetrySendsTheNewestRecord) {
    struct Case {
        const char* name;
        int fail, slow;
        const char* message;
    };
    for (const Case& c : {Case{"500", 2, 0, "answered 500"}, Case{"late", 0, 1, "did not answer"}}) {
        SCOPED_TRACE(c.name);
        scenario::TempDir dir(std::string("cloud-retry-") + c.name);
        CloudService service(dir.path);
        ASSERT_FALSE(service.url.empty()) << "the service did not start";
        CloudProxy proxy(service.url);
        proxy.holdMs = 2500;
        scenario::Child game(
            dir.path / "data", dir.path / "stderr.txt",
            {"--seed", "4", "--cloud", proxy.url, "--assets", CloudAssets(dir.path, 1000).string()});
        ASSERT_TRUE(game.Ok());
        game.Ask("wait 8");
        game.Ask("cloud on");
        game.Ask("wait 1");
        json st = game.Ask("state")["cloud"];
        ASSERT_EQ(st["enabled"], true) << st;
        ASSERT_EQ(st["pending"], false) << st;

        proxy.failWrites = c.fail;
        proxy.slowWrites = c.slow;
        game.Ask("start-level 5");  // the player's level moves on, and is saved
        game.Ask("wait 1");
        st = game.Ask("state")["cloud"];
        EXPECT_EQ(st["pending"], true) << st;
        EXPECT_GT(st["retry_in"].get<double>(), 0.0) << st;
        EXPECT_NE(st["message"].get<std::string>().find(c.message), std::string::npos) << st;
        const int asked = proxy.Requests();
        game.Ask("start-level 6");
        game.Ask("wait 0.5");
        EXPECT_EQ(proxy.Requests(), asked) << "a save during the back-off waits for the retry";

        game.Ask("wait 10");
        st = game.Ask("state")["cloud"];
        EXPECT_EQ(st["pending"], false) << st;
        EXPECT_TRUE(st["conflict"].is_null()) << st;
        EXPECT_EQ(st["message"], "") << st;
        const auto writes = proxy.Writes();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().level, 6);
        EXPECT_EQ(writes.back().status, 200);
        EXPECT_EQ(game.Ask("profile")["Level"], 6);
        game.Ask("quit");
        EXPECT_EQ(game.WaitExit(), 0);
    }
}

// Both devices made progress: the dialog shows both side by side, and each button keeps its
// record; the other one stays a version on the service. Keeping the other device's record is
// two writes (this device's, kept as a version, then the other's): when the second fails, the
// dialog comes back and the next try still takes the other's. The link code is shown, typed
// and entered in the settings' cloud save section.
TEST(CloudSave, TheChoiceDialogShowsBothSidesAndKeepsTheRecordChosen) {
    struct Case {
        const char* name;
        bool keepThis, secondWriteFails;
    };
    for (const Case& c :
         {Case{"this", true, false}, Case{"other", false, false}, Case{"other-retried", false, true}}) {
        SCOPED_TRACE(c.name);
        const bool keepThis = c.keepThis;
        scenario::TempDir dir(std::string("cloud-choice-") + c.name);
        CloudService service(dir.path);
        ASSERT_FALSE(service.url.empty()) << "the service did not start";
        CloudProxy proxy(service.url);
        const std::filesystem::path a = dir.path / "a", b = dir.path / "b";
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(b);
        for (const auto& [where, seed, levels] : {std::tuple{a, 4, 2}, std::tuple{b, 9, 1}}) {
            const std::string played = std::string(TESSLY_BIN) + " --headless --seed " +
                                       std::to_string(seed) + " --autoplay " + std::to_string(levels) +
                                       " --data-dir '" + (where / "data").string() + "' >/dev/null 2>&1";
            ASSERT_EQ(std::system(played.c_str()), 0);
        }
        const std::string cloud = " --seed 4 --cloud " + proxy.url;
        const std::string openSection =
            "wait 8\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonCloudSave\nwait 0.6\n";

        // Device A (level 3) turns cloud save on and asks for a code in the section.
        auto on = scenario::RunScript(
            openSection +
                "button OnButtonCloudToggle\nwait 2\nbutton OnButtonGetLinkCode\nwait 1\nstate\ntexts\n",
            cloud, a);
        const json st = Last(on, "cloud");
        ASSERT_TRUE(st.is_object()) << on.raw;
        const std::string code = st["link_code"];
        ASSERT_EQ(code.size(), 8u) << st;
        bool codeShown = false;
        for (const json& t : Last(on, "texts"))
            codeShown |=
                t["path"].get<std::string>().ends_with("UI_PopUp_CloudSave/TxtLinkCode") && t["text"] == code;
        EXPECT_TRUE(codeShown) << on.raw;

        // Device B (level 2) enters it: the choice opens over the section, on home.
        const std::string keep = keepThis ? "OnButtonKeepThisDevice" : "OnButtonKeepOtherDevice";
        if (c.secondWriteFails) {
            proxy.passFirst = 1;
            proxy.failWrites = 1;
        }
        const std::string again = c.secondWriteFails ? "state\nbutton " + keep + "\nwait 3\n" : "";
        auto linked =
            scenario::RunScript(openSection +
                                    "click UI_PopUpCanvas/Parent/UI_PopUp_CloudSave/CodeBox/CodeField\n"
                                    "type " +
                                    code.substr(0, 4) + "-" + code.substr(4) +
                                    "\nbutton OnButtonEnterLinkCode\nwait 2\nstate\ntexts\nbutton " + keep +
                                    "\nwait 3\n" + again + "state\nprofile\n",
                                cloud, b);
        json asked = nullptr;
        for (const json& j : linked.answers)
            if (j.contains("popups") && asked.is_null()) asked = j;
        ASSERT_TRUE(asked.is_object()) << linked.raw;
        EXPECT_EQ(asked["popups"], json::array({"UI_PopUp_CloudChoice"})) << asked["popups"];
        std::map<std::string, std::string> shown;
        for (const json& t : Last(linked, "texts")) {
            const std::string path = t["path"];
            if (const auto at = path.find("UI_PopUp_CloudChoice/"); at != std::string::npos)
                shown[path.substr(at + 21)] = t["text"];
        }
        EXPECT_EQ(shown["CardThis/Box/RowLevel/Value"], "2") << linked.raw;
        EXPECT_EQ(shown["CardOther/Box/RowLevel/Value"], "3") << linked.raw;
        EXPECT_FALSE(shown["CardOther/Box/TxtPlayed"].empty());
        const json after = Last(linked, "cloud");
        EXPECT_TRUE(after["conflict"].is_null()) << after;
        EXPECT_EQ(after["pending"], false) << after;
        EXPECT_EQ(Last(linked, "Level"), keepThis ? 2 : 3) << "device B keeps the record chosen";
        if (c.secondWriteFails) {
            std::vector<json> states;
            for (const json& j : linked.answers)
                if (j.contains("popups")) states.push_back(j);
            ASSERT_EQ(states.size(), 3u) << linked.raw;
            EXPECT_EQ(states[1]["popups"], json::array({"UI_PopUp_CloudChoice"})) << "asked again";
        }

        // The service's newest record is the one chosen; the other was written before it.
        std::vector<int> stored;
        for (const auto& w : proxy.Writes())
            if (w.status == 200) stored.push_back(w.level);
        EXPECT_EQ(stored, keepThis ? std::vector<int>({3, 2}) : std::vector<int>({3, 2, 3}));
    }
}

// The choice never covers a board in play: it waits for the level's end and opens over the
// result, where the other device's record may take this one's place.
TEST(CloudSave, TheChoiceWaitsForTheLevelsEnd) {
    scenario::TempDir dir("cloud-choice-level");
    CloudService service(dir.path);
    ASSERT_FALSE(service.url.empty()) << "the service did not start";
    const std::filesystem::path a = dir.path / "a", b = dir.path / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    for (const auto& [where, seed, levels] : {std::tuple{a, 4, 3}, std::tuple{b, 9, 1}}) {
        const std::string played = std::string(TESSLY_BIN) + " --headless --seed " + std::to_string(seed) +
                                   " --autoplay " + std::to_string(levels) + " --data-dir '" +
                                   (where / "data").string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(played.c_str()), 0);
    }
    auto on = scenario::RunScript("wait 8\ncloud on\nwait 2\ncloud link-code\nwait 1\nstate\n",
                                  " --seed 4 --cloud " + service.url, a);
    const std::string code = Last(on, "cloud")["link_code"];
    ASSERT_EQ(code.size(), 8u) << on.raw;

    scenario::DriverSession game(b, {"--seed", "9", "--cloud", service.url});
    game.Do("wait 8");
    game.Do("start-level 2");
    game.Do("wait 4");
    game.Do("cloud enter " + code);
    game.Do("wait 2");
    json st = game.Do("state");
    ASSERT_EQ(st.value("game_state", ""), "Playing") << st;
    ASSERT_TRUE(st["cloud"]["conflict"].is_object()) << st["cloud"];
    EXPECT_EQ(st["popups"], json::array()) << "nothing opens over the board in play";

    scenario::PlayToTheEnd(game);
    game.Do("wait 6");
    st = game.Do("state");
    ASSERT_TRUE(st["result"].is_object()) << st;
    EXPECT_EQ(st["popups"], json::array({"UI_PopUp_CloudChoice"})) << st["popups"];
    EXPECT_EQ(st["cloud"]["conflict"]["this_device"]["level"], 3) << "the level just won counts";
    EXPECT_TRUE(game.Do("button OnButtonKeepOtherDevice").contains("clicked"));
    game.Do("wait 2");
    EXPECT_EQ(game.Do("profile")["Level"], 4) << "device A's record";
    EXPECT_TRUE(game.Do("state")["cloud"]["conflict"].is_null());
}

// A build with no service address: the section says cloud save is not available, and its
// buttons change nothing and break nothing.
TEST(CloudSave, WithNoServiceTheSectionSaysItIsNotAvailableAndStaysUsable) {
    scenario::TempDir dir("cloud-none");
    auto r = scenario::RunScript(
        "wait 8\nbutton OnButtonSetting\nwait 0.6\nbutton OnButtonCloudSave\nwait 0.6\n"
        "button OnButtonCloudToggle\nbutton OnButtonGetLinkCode\nbutton OnButtonEnterLinkCode\nwait 0.5\n"
        "state\ntexts\nbutton OnButtonClosePopUp\nwait 0.5\nstate\n",
        "--seed 4", dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    std::vector<json> states;
    for (const json& j : r.answers)
        if (j.contains("popups")) states.push_back(j);
    ASSERT_EQ(states.size(), 2u) << r.raw;
    EXPECT_EQ(states[0]["popups"], json::array({"UI_PopUp_CloudSave"}));
    EXPECT_EQ(states[0]["cloud"]["enabled"], false);
    std::string status;
    for (const json& t : Last(r, "texts"))
        if (t["path"].get<std::string>().ends_with("UI_PopUp_CloudSave/Inner/TxtStatus")) status = t["text"];
    EXPECT_EQ(status, "Cloud save is not available in this version of the game.");
    EXPECT_EQ(states[1]["popups"], json::array({"UI_PopUp_Setting"}))
        << "closing it brings the settings back";
}

}  // namespace

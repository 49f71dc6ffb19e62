// Cloud save through the real binaries on loopback: progress made on one device appears on
// another after linking, with the player's choice when both have progress; a service that
// is down loses nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "DriverRun.h"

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

}  // namespace

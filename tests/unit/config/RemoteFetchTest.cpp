// The remote settings request against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "config/RemoteFetch.h"

using namespace Brivane::Tessly;

namespace {

// Runs an httplib server on its own thread for the life of the object. The constructor returns
// once the server is running; the destructor stops it and joins the thread.
class LocalServer {
  public:
    LocalServer() {
        m_server.Get("/settings", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"CoinRefill": 7, "ShowCoinAds": false})", "application/json");
        });
        m_server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>maintenance</html>", "text/html");
        });
        m_server.Get("/array", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("[1, 2]", "application/json");
        });
        // The body is a little over 4096 bytes, well past the 1024 that At allows.
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"a\": \"" + std::string(4096, 'x') + "\"}", "application/json");
        });
        // The 1500 ms pause is longer than the 200 ms limit of the slow request test, so that
        // request has to end before the answer exists.
        m_server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("{}", "application/json");
        });
        // Redirects: one on the same host, one to another host name for the same server.
        m_server.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            // Url reads m_port when a request comes in, so the handler can be registered before
            // the port is known.
            res.set_redirect(Url("/settings"));
        });
        m_server.Get("/away", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(m_port) + "/settings");
        });
        m_server.Get("/loop",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // The port is bound before the thread starts, so Url is right as soon as the constructor
        // ends. Letting the system choose avoids a clash with a port already in use.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // The stop makes listen_after_bind return. Without it the join would not end, and without
        // the join destroying a running std::thread would terminate the program.
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

  private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// A loopback port that nothing listens on: bound once by the system, then let go.
int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which asks the system to pick a free one; getsockname then writes the
    // choice back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The address holds the port in network byte order, so it is converted before use in a URL.
    return ntohs(address.sin_port);
}

// Common settings for the tests: the 1024 byte limit is small enough for /big to pass it, and
// still holds the other bodies.
RemoteFetchSettings At(std::string url) {
    RemoteFetchSettings settings;
    settings.Url = std::move(url);
    settings.TimeoutMs = 3000;
    settings.MaxBytes = 1024;
    return settings;
}

}  // namespace

TEST(RemoteFetch, DeliversTheJsonObjectFromAWorkerThread) {
    LocalServer server;
    RemoteFetch fetch(At(server.Url("/settings")));
    ASSERT_TRUE(fetch.IsUsable());
    std::promise<RemoteFetchResult> done;
    const auto caller = std::this_thread::get_id();
    std::thread::id worker;
    ASSERT_TRUE(fetch.Start([&](RemoteFetchResult result) {
        // Stored before set_value: the future then makes this write visible to the test thread, so
        // worker needs no lock.
        worker = std::this_thread::get_id();
        done.set_value(std::move(result));
    }));
    auto future = done.get_future();
    // The wait is longer than the 3000 ms request limit, so a callback that does not come fails
    // the test instead of hanging it.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto result = future.get();
    EXPECT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(result.HttpStatus, 200);
    EXPECT_EQ(result.Values.at("CoinRefill"), 7);
    EXPECT_NE(worker, caller);
}

TEST(RemoteFetch, FailuresGiveAClearMessage) {
    LocalServer server;
    const int closedPort = UnusedPort();
    struct Case {
        std::string url, says;
    };
    // The /array body is valid JSON and still fails, because settings need an object. The /away
    // target is the same server under another host name, and /loop points at itself until the
    // limit of 3 redirects is passed.
    const Case cases[] = {
        {server.Url("/missing"), "HTTP status 404"},
        {server.Url("/text"), "not a JSON object"},
        {server.Url("/array"), "not a JSON object"},
        {server.Url("/big"), "larger than 1024 bytes"},
        {server.Url("/away"), "a redirect to http://localhost:"},
        {server.Url("/loop"), "more than 3 redirects"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/settings?key=secret", "could not reach"},
    };
    for (const auto& c : cases) {
        auto result = RemoteFetch::FetchNow(At(c.url));
        EXPECT_FALSE(result.Ok) << c.url;
        EXPECT_NE(result.Error.find(c.says), std::string::npos) << c.url << ": " << result.Error;
        // The last address carries a query string, which must stay out of the message.
        EXPECT_EQ(result.Error.find("secret"), std::string::npos) << result.Error;
    }
}

TEST(RemoteFetch, TimeLimitEndsASlowRequest) {
    LocalServer server;
    auto settings = At(server.Url("/slow"));
    // The connection itself succeeds at once, so the limit has to cover the wait for the answer,
    // not just the connect.
    settings.TimeoutMs = 200;
    const auto start = std::chrono::steady_clock::now();
    auto result = RemoteFetch::FetchNow(settings);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find("within 200 ms"), std::string::npos) << result.Error;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1400));  // ended by the limit, not by the answer
}

TEST(RemoteFetch, WithoutAnAddressItIsUnusable) {
    RemoteFetch fetch(RemoteFetchSettings{});
    EXPECT_FALSE(fetch.IsUsable());
    bool called = false;
    // The refusal shows only in the return value; the callback does not run, so a caller that
    // waits for it has to check Start first.
    EXPECT_FALSE(fetch.Start([&](RemoteFetchResult) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(RemoteFetch::FetchNow(RemoteFetchSettings{}).Ok);
}

TEST(RemoteFetch, ParseAnswerTakesOnlyAJsonObject) {
    auto ok = RemoteFetch::ParseAnswer(R"({"CoinRefill": 500})", "host");
    ASSERT_TRUE(ok.Ok);
    EXPECT_EQ(ok.Values["CoinRefill"], 500);
    // The bodies cover empty text, cut-off JSON, a byte that is not valid UTF-8, and valid JSON of
    // the wrong kind. Values stays null for each, so no half-read answer can be applied.
    for (const char* body : {"", "[1]", "null", "{\"a\":", "\xff", "42"}) {
        auto bad = RemoteFetch::ParseAnswer(body, "host");
        EXPECT_FALSE(bad.Ok) << body;
        EXPECT_NE(bad.Error.find("host is not a JSON object"), std::string::npos) << bad.Error;
        EXPECT_TRUE(bad.Values.is_null());
    }
}

TEST(RemoteFetch, ARedirectIsFollowedOnlyOnTheSameHostAndNeverToPlainHttp) {
    LocalServer server;
    auto moved = RemoteFetch::FetchNow(At(server.Url("/moved")));
    EXPECT_TRUE(moved.Ok) << moved.Error;
    // The 7 comes from /settings, so the redirect was followed to its end; 0 would mean that the
    // key is missing.
    EXPECT_EQ(moved.Values.value("CoinRefill", 0), 7);

    struct Case {
        const char *from, *to;
        bool follow;
    };
    // Host and port must match as a whole, not as a text prefix: cfg.example.evil.example begins
    // with the right host yet is refused, and so is port 8443. A step up from http to https on the
    // same host is taken, the way back is not. A target that is no URL, or has a scheme such as
    // file, is refused.
    const Case cases[] = {
        {"https://cfg.example/a", "https://cfg.example/b?x=1", true},
        {"http://cfg.example/a", "https://cfg.example/a", true},
        {"https://cfg.example/a", "http://cfg.example/a", false},
        {"https://cfg.example/a", "https://evil.example/a", false},
        {"https://cfg.example/a", "https://cfg.example.evil.example/a", false},
        {"https://cfg.example/a", "https://cfg.example:8443/a", false},
        {"https://cfg.example/a", "file:///etc/passwd", false},
        {"https://cfg.example/a", "not a url", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoteFetch::MayFollowRedirect(c.from, c.to), c.follow) << c.to;
}

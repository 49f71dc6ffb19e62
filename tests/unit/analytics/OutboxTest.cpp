// The collector transport against a real HTTP server on 127.0.0.1: a collector that
// is down for a while, a process killed with events in its outbox, the cap.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "analytics/OutboxTransport.h"

using namespace Brivane;
using namespace std::chrono_literals;

namespace {

// Tests the outbox transport over real HTTP on the loopback address and a SQLite file in a folder
// that is emptied before use. Events are named e0, e1 and so on, so comparing the list a collector
// received with the expected one shows loss, duplicates and wrong order together. A restart is
// played by opening a second transport on the same file. Short retry times let the sender recover
// within the tests' waits.
std::filesystem::path Dir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("tessly_outbox_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A collector that keeps the names of what it receives; it can be told to refuse.
class Collector {
  public:
    // A collector born refusing takes no batch in the moment before a test could tell it to refuse.
    explicit Collector(int port = 0, bool failing = false) : m_failing(failing) {
        m_server.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            if (m_failing) {
                // Answers before reading the batch, so no name is recorded and the sender has to
                // offer the same events again.
                res.status = 503;
                return;
            }
            auto body = nlohmann::json::parse(req.body);
            // The handler runs on a server thread while the test reads the names from its own.
            std::lock_guard lock(m_mutex);
            for (const auto& e : body["events"]) m_names.push_back(e["name"].get<std::string>());
            res.status = 200;
        });
        // Port 0 means any free port. If a given port cannot be bound the result is -1, which a
        // test can see through Port().
        m_port = port ? (m_server.bind_to_port("127.0.0.1", port) ? port : -1)
                      : m_server.bind_to_any_port("127.0.0.1");
        // Listening blocks, so it needs its own thread; the constructor returns only once the
        // server is running.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~Collector() {
        // Stopping makes the listening call return; without it the join would not end.
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/events"; }
    int Port() const { return m_port; }
    std::vector<std::string> Names() {
        std::lock_guard lock(m_mutex);
        return m_names;
    }
    // Atomic because the test changes it while server threads read it.
    std::atomic<bool> m_failing{false};

  private:
    httplib::Server m_server;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_names;
    std::thread m_thread;
};

AnalyticsSettings Fast(const std::string& url) {
    AnalyticsSettings s;
    s.CollectorUrl = url;
    // Small enough that one test needs several batches: 30 events at 7 each take at least five, so
    // order across batches is tested too.
    s.BatchSize = 7;
    s.RetryInitialSeconds = 0.02;
    s.RetryMaxSeconds = 0.1;
    s.TimeoutSeconds = 2;
    return s;
}

// The number serves as name, parameter and sequence number alike; the time is 0 and the event is
// not held.
EventRecord Event(int i) {
    return {"analytics", "e" + std::to_string(i), {{"i", std::int64_t{i}}}, 0, std::uint64_t(i), false, {}};
}

// The end is exclusive: Expected(0, 3) gives e0, e1, e2.
std::vector<std::string> Expected(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back("e" + std::to_string(i));
    return out;
}

}  // namespace

TEST(OutboxTest, CollectorDownThenBackReceivesEveryEventOnceInOrder) {
    auto dir = Dir("down");
    int port = 0;
    {
        Collector probe;  // find a free port, then leave it closed
        port = probe.Port();
    }
    OutboxTransport transport(Fast("http://127.0.0.1:" + std::to_string(port) + "/events"), dir / "o.sqlite",
                              {"s", "d"});
    // Polls instead of sleeping a fixed time, so a loaded machine cannot race the sender.
    auto eventually = [](const std::function<bool()>& done) {
        for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        // One last look after the deadline, in case the condition became true during the final
        // sleep.
        return done();
    };
    for (int i = 0; i < 20; ++i) transport.Submit(Event(i));
    // Both conditions count: an attempt has failed, and all 20 events are still there.
    ASSERT_TRUE(eventually([&] { return transport.Failures() > 0 && transport.Pending() == 20u; }));

    Collector collector(port, /*failing=*/true);  // up, but refusing
    // Stops the test here if something else took the port since the probe released it.
    ASSERT_EQ(collector.Port(), port);
    // The failures so far came from a closed port; only a higher count shows that the 503 answers
    // were met as well.
    const auto failuresBefore = transport.Failures();
    for (int i = 20; i < 30; ++i) transport.Submit(Event(i));
    ASSERT_TRUE(
        eventually([&] { return transport.Failures() > failuresBefore && transport.Pending() == 30u; }));
    collector.m_failing = false;
    ASSERT_TRUE(transport.WaitIdle(5s));
    EXPECT_EQ(collector.Names(), Expected(0, 30));
    transport.Stop();
}

TEST(OutboxTest, EventsOfAKilledProcessAreSentAtTheNextStart) {
    auto dir = Dir("killed");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Forked before this test opens a transport or collector, because only the calling thread
    // continues in the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No collector anywhere: everything stays in the outbox until the kill.
        OutboxTransport transport(Fast("http://127.0.0.1:9/events"), dir / "o.sqlite", {"s", "d"});
        for (int i = 0; i < 25; ++i) transport.Submit(Event(i));
        while (transport.Stored() < 25) std::this_thread::sleep_for(1ms);
        // Sent only once all 25 events are stored. Submitting alone would not show that they had
        // reached the file, and SIGKILL runs no destructor that could finish the work.
        char ok = 1;
        (void)!::write(fds[1], &ok, 1);
        // Keeps the child from returning into the test runner; it stays here until it is killed.
        for (;;) std::this_thread::sleep_for(1s);
    }
    char ok = 0;
    ASSERT_EQ(::read(fds[0], &ok, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(fds[0]);
    ::close(fds[1]);

    Collector collector;
    OutboxTransport transport(Fast(collector.Url()), dir / "o.sqlite", {"s2", "d"});
    // Submitted by the new process after the 25 stored ones, so it must arrive last, as e25.
    transport.Submit(Event(25));
    ASSERT_TRUE(transport.WaitIdle(5s));
    EXPECT_EQ(collector.Names(), Expected(0, 26));
}

// Held events stay in the file (across a restart too) while attribution goes on; they
// go in the order they were logged once released, by the ready signal or by the first
// analytics event logged when the service is ready.
TEST(OutboxTest, HeldEventsWaitInTheFileAndGoInOrderOnceReleased) {
    auto dir = Dir("held");
    Collector collector;
    auto held = [](int i) {
        EventRecord r = Event(i);
        r.Held = true;
        return r;
    };
    {
        OutboxTransport transport(Fast(collector.Url()), dir / "o.sqlite", {"s", "d"});
        transport.Submit(held(0));
        transport.Submit({"attribution", "tok", {}, 0, 2, false, {}});
        transport.Submit(held(1));
        // Succeeds with two events still held, so held events do not keep the transport from being
        // idle.
        ASSERT_TRUE(transport.WaitIdle(5s));
        EXPECT_EQ(transport.Held(), 2u);
        EXPECT_EQ(collector.Names(), std::vector<std::string>{"tok"});
    }
    struct Case {
        const char* how;
        bool byReadySignal;
    };
    for (const Case& c : {Case{"ready signal", true}, Case{"an event logged when ready", false}}) {
        SCOPED_TRACE(c.how);
        auto file = dir / (std::string(c.how) + ".sqlite");
        // Each case works on its own copy, so what the first releases is still held for the
        // second. The transport that wrote the file was destroyed at the end of the block above.
        std::filesystem::copy_file(dir / "o.sqlite", file);
        Collector fresh;
        OutboxTransport transport(Fast(fresh.Url()), file, {"s2", "d"});
        transport.Submit(held(2));
        ASSERT_TRUE(transport.WaitIdle(5s));
        // The two events from the earlier session and the new one are all still held, so the hold
        // has outlasted the restart.
        EXPECT_TRUE(fresh.Names().empty());
        if (c.byReadySignal) {
            transport.Release();
            ASSERT_TRUE(transport.WaitIdle(5s));
            EXPECT_EQ(fresh.Names(), Expected(0, 3));
        }
        // This event is not held. In the second case no Release was called, so its arrival is what
        // frees e0 to e2, and they go ahead of it.
        transport.Submit(Event(3));
        ASSERT_TRUE(transport.WaitIdle(5s));
        EXPECT_EQ(fresh.Names(), Expected(0, 4));
        EXPECT_EQ(transport.Held(), 0u);
    }
}

TEST(OutboxTest, PastTheCapTheOldestGoAndACounterSaysHowMany) {
    auto dir = Dir("cap");
    auto settings = Fast("http://127.0.0.1:9/events");
    settings.OutboxCap = 10;
    settings.RetryInitialSeconds = 30;  // no second attempt during the test
    {
        OutboxTransport transport(settings, dir / "o.sqlite", {"s", "d"});
        for (int i = 0; i < 15; ++i) transport.Submit(Event(i));
        transport.Stop();
        EXPECT_EQ(transport.Stored(), 10u);
    }
    Collector collector;
    settings.CollectorUrl = collector.Url();
    OutboxTransport transport(settings, dir / "o.sqlite", {"s", "d"});
    ASSERT_TRUE(transport.WaitIdle(5s));
    auto names = collector.Names();
    // Nine events, e6 to e14, and the counter together fill the cap of ten.
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.back(), OutboxTransport::kDroppedEvent);
    EXPECT_EQ(names.front(), "e6");  // 15 taken, 6 oldest dropped to keep room for the counter
}

TEST(OutboxTest, WithoutACollectorEachEventBecomesOneJsonLine) {
    auto dir = Dir("file");
    {
        OutboxTransport transport(AnalyticsSettings{}, dir / "o.sqlite", {"sess", "dev"});
        transport.Submit({"analytics",
                          "level_start",
                          {{"level", std::string("5")}, {"v", 0.5}},
                          1700000000123,
                          1,
                          false,
                          {}});
        transport.Submit({"attribution", "tok", {}, 0, 2, false, {}});
        // Stopping comes before the read below, so that the lines are in the files by then.
        transport.Stop();
    }
    std::ifstream in(OutboxTransport::LinesFileFor(dir, "analytics"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["name"], "level_start");
    // The id joins the session name and the sequence number.
    EXPECT_EQ(j["id"], "sess-1");
    // The time is in milliseconds since 1970: 1700000000 s is 22:13:20 UTC on that day, and the
    // remaining 123 ms become the fraction.
    EXPECT_EQ(j["time"], "2023-11-14T22:13:20.123Z");
    EXPECT_EQ(j["session"], "sess");
    EXPECT_EQ(j["device"], "dev");
    EXPECT_EQ(j["seq"], 1);
    // Parameters form an array in the order given, each with the type of the value it holds.
    EXPECT_EQ(j["params"][0]["type"], "string");
    EXPECT_EQ(j["params"][1]["type"], "double");
    EXPECT_TRUE(std::filesystem::exists(OutboxTransport::LinesFileFor(dir, "attribution")));
}

TEST(OutboxTest, RedactedAddressHidesCredentialsAndQuery) {
    // The user, password and query disappear, while the port and path stay so that the address can
    // still be recognised.
    EXPECT_EQ(OutboxTransport::Redacted("https://user:pw@host:8080/path?key=secret"),
              "https://host:8080/path");
    EXPECT_EQ(OutboxTransport::Redacted("http://127.0.0.1:5/e"), "http://127.0.0.1:5/e");
}

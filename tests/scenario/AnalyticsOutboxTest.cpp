// The game's analytics against a real collector (and a real remote settings server) on
// 127.0.0.1: a kill while the collector is slow to answer, a damaged outbox, an outbox
// that cannot be written, and remote settings that cannot be reached.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "DriverRun.h"

using namespace std::chrono_literals;

namespace {

// One event as delivered. Id exposes repeated deliveries, while Session and Seq tell which run
// logged it and in what order. A missing seq is stored as 0, which the loss checks, counting from
// 1, do not look for.
struct Received {
    std::string Id, Name, Stream, Session;
    std::uint64_t Seq = 0;
};

// Takes batches of events on /events (it keeps them as soon as they arrive, and can be
// told to answer late) and serves remote settings on /config.
class Collector {
  public:
    // Both routes are registered before the listening thread starts, and the constructor returns
    // only once the server runs, so Url() can be handed to a game at once.
    Collector() {
        m_server.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            // A body that does not parse becomes a discarded value instead of an exception: the
            // request is still counted, but no events are added.
            auto body = nlohmann::json::parse(req.body, nullptr, false);
            {
                // The lock covers just the recording and is released before the delay, so a test
                // can read Requests() and Events() while the answer is still held back. Events
                // recorded here count as taken even if the game dies before the answer.
                std::lock_guard lock(m_mutex);
                ++m_requests;
                if (body.is_object())
                    for (const auto& e : body["events"])
                        m_events.push_back({e.value("id", ""), e.value("name", ""), e.value("stream", ""),
                                            e.value("session", ""), e.value("seq", std::uint64_t{0})});
            }
            // DelayMs is read again on each pass, so setting it to 0 also releases an answer
            // already waiting. m_closing ends the wait in the same way, within about 5 ms.
            for (auto start = std::chrono::steady_clock::now();
                 !m_closing &&
                 std::chrono::steady_clock::now() - start < std::chrono::milliseconds(DelayMs.load());)
                std::this_thread::sleep_for(5ms);
            res.status = 200;
        });
        // An empty object is a valid answer that changes no setting: the remote settings are
        // reached, which is what the held events wait for.
        m_server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{}", "application/json");
        });
        // The system picks a free port, so collectors of tests running side by side do not
        // collide. The port is stored before the thread starts.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    // m_closing goes first so that a handler in its delay returns promptly; otherwise stopping
    // could last as long as DelayMs. The join must come last, since destroying a joinable
    // std::thread terminates the process.
    ~Collector() {
        m_closing = true;
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path = "/events") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Returns a copy taken under the lock, so callers can loop over it while server threads append
    // further events.
    std::vector<Received> Events() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    int Requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Locking is left to Events(); taking m_mutex here as well would deadlock, because it is not
    // recursive. Names keep the order of arrival.
    std::vector<std::string> Names(const std::string& stream = "analytics") {
        std::vector<std::string> out;
        for (const Received& e : Events())
            if (e.Stream == stream) out.push_back(e.Name);
        return out;
    }
    // Atomic because the test thread changes it while request handlers read it.
    std::atomic<int> DelayMs{0};

  private:
    httplib::Server m_server;
    int m_port = 0;
    std::atomic<bool> m_closing{false};
    std::mutex m_mutex;
    int m_requests = 0;
    std::vector<Received> m_events;
    std::thread m_thread;
};

// An address on 127.0.0.1 where nothing listens (a port just taken and given back).
std::string Unreachable(const std::string& path) {
    // Fallback port, used when a socket cannot be made, bound or asked for its port.
    int port = 9;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // sin_port is still 0 here, which asks the system for a free port; getsockname then tells
    // which one it gave.
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (s >= 0) ::close(s);
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

using scenario::Child;

// Polls every 5 ms for up to 10 seconds. The last check after the deadline catches a condition
// that came true during the final sleep.
bool Eventually(const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

int Count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

// A file that cannot be opened gives an empty string, so a search in the result simply finds
// nothing.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The answer of the first "analytics_flush" (it carries "pending").
nlohmann::json FlushAnswer(const scenario::RunResult& r) {
    for (const auto& a : r.answers)
        if (a.is_object() && a.contains("pending")) return a;
    // With no such answer the result is a null json, on which value() throws, so a missing flush
    // answer fails the test instead of passing on a default.
    return nullptr;
}

}  // namespace

TEST(AnalyticsOutbox, KilledWhileTheCollectorIsSlowEveryLoggedEventArrivesAfterTheRestart) {
    scenario::TempDir dir("analytics-kill");
    Collector collector;
    // Ten seconds keeps the first batch unanswered up to the kill, so the game cannot count it as
    // delivered.
    collector.DelayMs = 10000;  // takes the first batch and answers late
    std::uint64_t logged = 0;
    std::set<std::string> beforeKill;
    {
        Child game(dir.path / "data", dir.path / "stderr.txt",
                   {"--analytics", collector.Url(), "--seed", "5"});
        ASSERT_TRUE(game.Ok());
        ASSERT_TRUE(game.Ask("wait 8").value("ok", false));
        const nlohmann::json state = game.Ask("state");
        ASSERT_TRUE(state.is_object());
        // The count is read before the kill and sets how many sequence numbers must arrive: with 7
        // logged, 1 to 7 are looked for.
        logged = state.value("analytics_logged", std::uint64_t{0});
        ASSERT_GE(logged, 5u) << "start-up logs game_open, the first level's start and the ad requests";
        // Killing earlier could miss the case under test, a batch that the collector holds but has
        // not yet answered.
        ASSERT_TRUE(Eventually([&] { return collector.Requests() > 0; }));
        // Far longer than an event takes to reach the disk.
        std::this_thread::sleep_for(300ms);
        game.Kill();
    }
    // These ids are the ones allowed to arrive a second time. There must be fewer of them than
    // logged events, or nothing would be left for the outbox to carry over.
    for (const Received& e : collector.Events()) beforeKill.insert(e.Id);
    ASSERT_LT(beforeKill.size(), logged) << "the events after the first must be logged while it is under way";

    // Must be cleared before the restart, or the second run's deliveries would be held for ten
    // seconds too.
    collector.DelayMs = 0;
    // The same folder is passed again, so the second run finds the outbox that the killed one left
    // behind.
    auto r =
        scenario::RunScript("wait 2\nanalytics_flush\nquit\n", "--analytics " + collector.Url(), dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    EXPECT_TRUE(FlushAnswer(r).value("ok", false)) << r.raw;

    const std::vector<Received> events = collector.Events();
    ASSERT_FALSE(events.empty());
    // The first event to arrive came from the killed run, as the second had not started, so its
    // session marks that run's events.
    const std::string killedSession = events.front().Session;
    std::map<std::uint64_t, int> seen;
    std::map<std::string, int> perId;
    for (const Received& e : events) {
        ++perId[e.Id];
        if (e.Session == killedSession) ++seen[e.Seq];
    }
    for (std::uint64_t seq = 1; seq <= logged; ++seq)
        EXPECT_GE(seen[seq], 1) << "event " << seq << " of " << logged << " of the killed run was lost";
    // Twice only when the collector had taken it but its answer died with the game.
    for (const auto& [id, n] : perId) {
        EXPECT_LE(n, 2) << id;
        if (n == 2) {
            EXPECT_TRUE(beforeKill.count(id)) << id << " was delivered twice without cause";
        }
    }
}

TEST(AnalyticsOutbox, QuittingDuringASlowDeliveryWaitsForItsAnswerSoNothingGoesTwice) {
    scenario::TempDir dir("analytics-quit");
    Collector collector;
    collector.DelayMs = 500;  // slower than the run, quicker than the game's patience at quit
    auto r1 = scenario::RunScript("wait 8\nquit\n", "--analytics " + collector.Url(), dir.path);
    ASSERT_EQ(r1.exitCode, 0) << r1.raw;
    collector.DelayMs = 0;
    // Anything the first run left unconfirmed would be sent again by this one and show up as an id
    // counted twice.
    auto r2 =
        scenario::RunScript("wait 2\nanalytics_flush\nquit\n", "--analytics " + collector.Url(), dir.path);
    ASSERT_EQ(r2.exitCode, 0) << r2.raw;
    EXPECT_TRUE(FlushAnswer(r2).value("ok", false)) << r2.raw;
    std::map<std::string, int> perId;
    for (const Received& e : collector.Events()) ++perId[e.Id];
    // Guards the loop below, which would pass without checking anything if no events had arrived.
    ASSERT_GT(perId.size(), 5u);
    for (const auto& [id, n] : perId) EXPECT_EQ(n, 1) << id;
}

TEST(AnalyticsOutbox, ADamagedOutboxIsKeptAsideAndTheLossReportedAndLaterEventsArrive) {
    scenario::TempDir dir("analytics-damaged");
    // No collector: the first run's events stay in the outbox.
    auto r1 = scenario::RunScript("wait 8\nquit\n", "--analytics " + Unreachable("/events"), dir.path);
    ASSERT_EQ(r1.exitCode, 0) << r1.raw;
    const auto outbox = dir.path / "data" / "analytics_outbox.sqlite";
    ASSERT_TRUE(std::filesystem::exists(outbox));
    // Taken before the damage, to show later that the file set aside was neither cut nor rewritten
    // to another length.
    const auto size = std::filesystem::file_size(outbox);
    {
        // Opening for both reading and writing keeps the existing content; output alone would
        // truncate the file. The write starts at offset 0 and overwrites in place.
        std::fstream f(outbox, std::ios::in | std::ios::out | std::ios::binary);
        f << std::string(4096, 'x');  // the header and the first page
    }

    Collector collector;
    auto r2 =
        scenario::RunScript("wait 8\nanalytics_flush\nquit\n", "--analytics " + collector.Url(), dir.path);
    ASSERT_EQ(r2.exitCode, 0) << r2.raw;
    EXPECT_TRUE(FlushAnswer(r2).value("ok", false)) << r2.raw;
    const auto names = collector.Names();
    EXPECT_EQ(Count(names, "analytics_outbox_damaged"), 1);
    EXPECT_EQ(Count(names, "game_open"), 1) << "the second run's events go through the new outbox";
    int aside = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir.path / "data"))
        if (f.path().filename().string().rfind("analytics_outbox.sqlite.damaged-", 0) == 0 &&
            f.path().string().find("-wal") == std::string::npos &&
            f.path().string().find("-shm") == std::string::npos) {
            // SQLite's -wal and -shm companions may be set aside along with the database, so they
            // are filtered out and one damaged outbox counts once.
            ++aside;
            EXPECT_EQ(std::filesystem::file_size(f.path()), size) << "kept as it was";
        }
    EXPECT_EQ(aside, 1);
    EXPECT_NE(ReadAll(dir.path / "stderr.txt").find("damaged"), std::string::npos);
}

TEST(AnalyticsOutbox, AnOutboxThatCannotBeWrittenFailsTheFlushWithAReason) {
    scenario::TempDir dir("analytics-unwritable");
    // A folder where the outbox file belongs.
    std::filesystem::create_directories(dir.path / "data" / "analytics_outbox.sqlite" / "x");
    // The folder made above is not empty, so it can neither be opened as a database file nor
    // deleted by a plain remove.
    Collector collector;
    auto r =
        scenario::RunScript("wait 8\nanalytics_flush\nquit\n", "--analytics " + collector.Url(), dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.raw;
    const nlohmann::json flush = FlushAnswer(r);
    // The default is true, so an answer without "ok" fails here instead of passing for a refusal.
    EXPECT_FALSE(flush.value("ok", true)) << flush.dump();
    EXPECT_NE(flush.value("error", "").find("analytics_outbox.sqlite"), std::string::npos) << flush.dump();
    EXPECT_EQ(Count(collector.Names(), "game_open"), 1) << "kept in memory, the run's events still go";
}

TEST(AnalyticsOutbox, WithTheRemoteSettingsUnreachableEventsWaitOnDiskAndGoFirstOnceTheyAnswer) {
    scenario::TempDir dir("analytics-held");
    Collector collector;
    auto r1 = scenario::RunScript(
        "wait 8\nstate\nanalytics_flush\nquit\n",
        "--analytics " + collector.Url() + " --remote-config " + Unreachable("/config"), dir.path);
    ASSERT_EQ(r1.exitCode, 0) << r1.raw;
    ASSERT_GE(r1.answers.size(), 3u);
    // Answers follow the script's lines: index 0 belongs to "wait 8" and index 1 to "state".
    const std::uint64_t logged = r1.answers[1].value("analytics_logged", std::uint64_t{0});
    const nlohmann::json flush1 = FlushAnswer(r1);
    EXPECT_TRUE(flush1.value("ok", false)) << "held events are stored: " << flush1.dump();
    EXPECT_GT(flush1.value("held", 0), 0) << flush1.dump();
    EXPECT_TRUE(collector.Names().empty()) << "nothing goes before the service is ready";

    auto r2 = scenario::RunScript(
        "wait 8\nanalytics_flush\nquit\n",
        "--analytics " + collector.Url() + " --remote-config " + collector.Url("/config"), dir.path);
    ASSERT_EQ(r2.exitCode, 0) << r2.raw;
    const nlohmann::json flush2 = FlushAnswer(r2);
    EXPECT_TRUE(flush2.value("ok", false)) << flush2.dump();
    // The default of -1 makes a missing "held" fail, so the 0 has to be reported by the game.
    EXPECT_EQ(flush2.value("held", -1), 0) << flush2.dump();

    std::vector<Received> analytics;
    for (const Received& e : collector.Events())
        if (e.Stream == "analytics") analytics.push_back(e);
    ASSERT_FALSE(analytics.empty());
    const std::string first = analytics.front().Session;
    // Numbers are gathered from all streams, since the sequence is shared within a session and the
    // analytics stream alone may have gaps. For the same reason the order check below asks for a
    // rising Seq, not for steps of one.
    std::set<std::uint64_t> seqs;
    for (const Received& e : collector.Events())
        if (e.Session == first) seqs.insert(e.Seq);
    for (std::uint64_t seq = 1; seq <= logged; ++seq)
        EXPECT_TRUE(seqs.count(seq)) << "event " << seq << " lost";
    // The first run's events, in the order they were logged, then the second run's.
    std::vector<std::string> names;
    // Set at the first event of another session and never cleared. Arrivals from runs 1, 1, 2, 1
    // would therefore fail on the fourth.
    bool secondRun = false;
    std::uint64_t lastSeq = 0;
    for (const Received& e : analytics) {
        names.push_back(e.Name);
        if (e.Session != first) {
            secondRun = true;
            continue;
        }
        EXPECT_FALSE(secondRun) << e.Name << " of the first run came after the second run's events";
        EXPECT_GT(e.Seq, lastSeq);
        lastSeq = e.Seq;
    }
    // Each run opens the game once, but only the first is a first opening; a second
    // "first_game_open" would mean that the saved state was not carried over.
    EXPECT_EQ(Count(names, "game_open"), 2);
    EXPECT_EQ(Count(names, "first_game_open"), 1);
    EXPECT_GE(Count(names, "level_start"), 1);
}

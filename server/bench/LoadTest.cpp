// tessly-cloud-load: a bounded load test of the cloud-save service on loopback. Simulated
// players each create an account and save their record a number of times, a fixed number
// at once; prints throughput and write latency for SQLite and, when TESSLY_CLOUD_PG is set,
// PostgreSQL.
//   tessly-cloud-load [PLAYERS [SAVES [CONCURRENT]]]     (1000 10 32)
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "cloud/CloudServer.h"

using namespace Brivane::Cloud;
using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Measures how fast a real CloudServer takes saves over HTTP, once per storage backend, and prints
// the figures as rows of a Markdown table. main opens a store and hands it to Run, which starts a
// server on it and a set of client threads. The threads draw player numbers from a shared counter,
// create an account for each and save its record in sequence. Each thread times its own saves; Run
// joins the threads, merges the times and reduces them to the Figures that Print writes.
struct Figures {
    double seconds = 0;
    size_t saves = 0;
    size_t failures = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
};

// Counts a failed request and describes the first few.
void Report(std::atomic<size_t>& failures, const char* what, const httplib::Result& r) {
    // The atomic increment gives each failure its own number, so at most five are printed however
    // many threads fail together. A result without a response has no status, so the transport
    // error is printed instead.
    if (++failures <= 5) {
        std::cerr << what << " failed: "
                  << (r ? std::to_string(r->status) + " " + r->body : httplib::to_string(r.error())) << '\n';
    }
}

// A saved record of about 2 KB, shaped like the game's.
json RecordFor(int player, int save) {
    json owned = json::array();
    for (int i = 0; i < 60; ++i) {
        // Player 7 gets 2, 9, 16 and so on up to 415; the list repeats for players whose numbers
        // differ by 5.
        owned.push_back(i * 7 + player % 5);
    }
    return {{"Level", save + 1},   {"Coin", 100 * save + player}, {"Point", save},
            {"ListTileID", owned}, {"ListThemeID", owned},        {"Note", std::string(900, 'n')}};
}

Figures Run(CloudStore& store, int players, int saves, int concurrent) {
    SystemClock clock;
    CloudConfig config;
    // httplib keeps a pool thread on a connection while it is kept alive, so the pool must exceed
    // the number of clients or some would wait for a thread. For 32 clients this gives 40.
    config.threads = concurrent + 8;
    // The players share one loopback address, so a limit that took effect would turn saves into
    // failures. The limits must be set before the server is built, as its constructor passes them
    // to the limiters.
    config.perAccount.limit = 0;
    config.perAddress.limit = 0;
    config.newAccountsPerAddress.limit = 0;
    CloudServer server(store, clock, config);
    if (auto error = server.Start()) {
        std::cerr << *error << '\n';
        std::exit(1);
    }
    std::atomic<int> next{0};
    std::atomic<size_t> failures{0};
    // One list per worker, so no lock is needed while timing; they are read together only after
    // the joins.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(concurrent));
    const auto start = SteadyClock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < concurrent; ++w) {
        workers.emplace_back([&, w] {
            httplib::Client client("127.0.0.1", server.Port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // Each number goes to one worker. A worker stops at its first number past the end, so
            // 1000 players and 32 workers leave the counter at 1032.
            for (int player = next++; player < players; player = next++) {
                auto created = client.Post("/v1/accounts", "{}", "application/json");
                if (!created || created->status != 201) {
                    Report(failures, "account", created);
                    // Without an account there is no token to save with, so the player's saves are
                    // skipped and one failure is counted.
                    continue;
                }
                const auto ids = json::parse(created->body);
                const httplib::Headers headers = {
                    {"Tessly-Account", ids["account"].get<std::string>()},
                    {"Authorization", "Bearer " + ids["token"].get<std::string>()}};
                for (int s = 0; s < saves; ++s) {
                    // A new account is at version 0 and a save should raise it by one, so s is the
                    // version to build on. The body is made before t0, which keeps serialising out
                    // of the latency.
                    const std::string body = json{{"base_version", s}, {"data", RecordFor(player, s)}}.dump();
                    const auto t0 = SteadyClock::now();
                    auto r = client.Put("/v1/record", headers, body, "application/json");
                    const auto t1 = SteadyClock::now();
                    if (!r || r->status != 200) {
                        Report(failures, "save", r);
                        // Later saves would name a version that was not reached, so the player
                        // ends here with one failure.
                        break;
                    }
                    latencies[static_cast<size_t>(w)].push_back(
                        std::chrono::duration<double, std::milli>(t1 - t0).count());
                }
            }
        });
    }
    for (auto& t : workers) {
        t.join();
    }
    Figures f;
    // Covers thread start and account creation too, so saves/s is lower than for the writes alone.
    f.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) {
        all.insert(all.end(), l.begin(), l.end());
    }
    std::sort(all.begin(), all.end());
    f.saves = all.size();
    f.failures = failures;
    if (!all.empty()) {
        f.p50Ms = all[all.size() / 2];
        // In sorted order, 200 saves give index 198, the second slowest. Failed saves are not
        // among the times.
        f.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        f.maxMs = all.back();
    }
    return f;
}

void Print(const char* backend, const Figures& f) {
    std::printf("| %s | %zu | %zu | %.2f | %.0f | %.2f | %.2f | %.2f |\n", backend, f.saves, f.failures,
                f.seconds, static_cast<double>(f.saves) / f.seconds, f.p50Ms, f.p99Ms, f.maxMs);
}

}  // namespace

int main(int argc, char** argv) {
    const int players = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int saves = argc > 2 ? std::atoi(argv[2]) : 10;
    const int concurrent = argc > 3 ? std::atoi(argv[3]) : 32;
    // atoi gives 0 for text that is not a number, so such an argument ends here as well.
    if (players <= 0 || saves <= 0 || concurrent <= 0) {
        std::cerr << "usage: tessly-cloud-load [PLAYERS [SAVES [CONCURRENT]]]\n";
        return 2;
    }
    std::printf("%d players, %d saves each, %d at once, on 127.0.0.1 (%u cores)\n\n", players, saves,
                concurrent, std::thread::hardware_concurrency());
    std::printf("| backend | saves | failures | seconds | saves/s | p50 ms | p99 ms | max ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessly-cloud-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The block closes the store before its directory is removed below.
        auto store = OpenSqliteStore((dir / "cloud.sqlite").string());
        Print("SQLite (WAL)", Run(*store, players, saves, concurrent));
    }
    std::filesystem::remove_all(dir);
    // An empty variable counts as unset.
    if (const char* pg = std::getenv("TESSLY_CLOUD_PG"); pg && *pg) {
        auto store = OpenPostgresStore(pg);
        Print("PostgreSQL 15", Run(*store, players, saves, concurrent));
    } else {
        std::printf("\n(PostgreSQL skipped: TESSLY_CLOUD_PG is not set; scripts/pg-test.sh sets it)\n");
    }
    return 0;
}

// tessly-cloud: the cloud-save service, and support's commands to list and restore the
// kept versions of an account's record.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cloud/CloudServer.h"

using namespace Brivane::Cloud;

namespace {

// Reads the command line, opens the store it names and runs one of three commands on it. Parse
// fills an Options value or reports the problem itself; main then checks the listening address for
// serve, opens the store and either calls Serve, prints the history or restores a version. The
// exit code is 0 on success, 2 for bad arguments, a refused address or a server that does not
// start, and 1 when a version is not kept or an exception reaches main.
constexpr const char* USAGE = R"(usage:
  tessly-cloud [serve] [--database DB] [--host ADDR] [--port N] [--cert FILE --key FILE]
               [--threads N] [--rate-account N] [--rate-address N] [--trust-forwarded-for]
  tessly-cloud history --database DB --account ID
  tessly-cloud restore --database DB --account ID --version N
DB is a SQLite file (default tessly-cloud.sqlite) or postgresql://... . Without TLS the
service listens only on a loopback address. Rates are requests a minute; 0 turns one off.
)";

// The defaults describe a plain start without arguments: serve, on a local SQLite file. The
// account and version fields matter only to the support commands.
struct Options {
    std::string command = "serve";
    std::string database = "tessly-cloud.sqlite";
    std::string account;
    long long version = 0;
    CloudConfig config;
};

// Accepts the text only if the number uses all of it: "80x" stops after 2 of 3 characters and
// fails. Empty text and values too large for long long make stoll throw, which also counts as no
// number.
bool ParseNumber(const std::string& text, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    size_t i = 0;
    // A first argument that does not start with "--" is the command. Otherwise it is left for the
    // option loop, so "--port 8080" alone still means serve.
    if (i < args.size() && args[i].rfind("--", 0) != 0) {
        o.command = args[i++];
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--trust-forwarded-for") {
            o.config.trustForwardedFor = true;
            continue;
        }
        // The remaining options take a value, and the next argument is used as it stands, even if
        // it begins with "--".
        if (i + 1 >= args.size()) {
            std::cerr << "tessly-cloud: " << a << " needs a value\n";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        long long n = 0;
        // Worked out for each value, though only the numeric options look at it. A value that is
        // negative, malformed or out of range fails its branch and falls through to the last one,
        // so "--port 70000" is reported as a bad option.
        const bool number = ParseNumber(v, n) && n >= 0;
        if (a == "--database") {
            o.database = v;
        } else if (a == "--host") {
            o.config.host = v;
        } else if (a == "--cert") {
            o.config.certFile = v;
        } else if (a == "--key") {
            o.config.keyFile = v;
        } else if (a == "--account") {
            o.account = v;
        } else if (number && a == "--port" && n <= 65535) {
            o.config.port = static_cast<int>(n);
        } else if (number && a == "--threads" && n >= 1 && n <= 1024) {
            o.config.threads = static_cast<int>(n);
        } else if (number && a == "--rate-account") {
            // The window is fixed at 60'000 ms, which makes n a count per minute; 0 is let through
            // because it means no limit.
            o.config.perAccount = {n, 60'000};
        } else if (number && a == "--rate-address") {
            o.config.perAddress = {n, 60'000};
        } else if (number && a == "--version") {
            o.version = n;
        } else {
            std::cerr << "tessly-cloud: bad option " << a << ' ' << v << '\n';
            return std::nullopt;
        }
    }
    if (o.command != "serve" && o.command != "history" && o.command != "restore") {
        std::cerr << "tessly-cloud: unknown command " << o.command << '\n';
        return std::nullopt;
    }
    // Checked after the loop because the options may come in any order.
    if (o.command != "serve" && o.account.empty()) {
        std::cerr << "tessly-cloud: " << o.command << " needs --account\n";
        return std::nullopt;
    }
    return o;
}

int Serve(CloudStore& store, const CloudConfig& config) {
    // Signals are taken by sigwait on this thread, so block them before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The clock is declared before the server and is therefore destroyed after it; the store
    // belongs to the caller and outlives both.
    SystemClock clock;
    CloudServer server(store, clock, config);
    if (auto error = server.Start()) {
        std::cerr << "tessly-cloud: " << *error << '\n';
        return 2;
    }
    const bool tls = !config.certFile.empty();
    std::cout << "tessly-cloud listening on " << (tls ? "https://" : "http://") << config.host << ':'
              << server.Port() << std::endl;
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = Parse(argc, argv);
    if (!options) {
        // Parse has already printed the cause, so only the usage text is added.
        std::cerr << USAGE;
        return 2;
    }
    // Refuse an unsafe address before touching the database.
    if (options->command == "serve") {
        const bool tls = !options->config.certFile.empty() || !options->config.keyFile.empty();
        if (auto refusal = ListenRefusal(options->config.host, tls)) {
            std::cerr << "tessly-cloud: " << *refusal << '\n';
            return 2;
        }
    }
    try {
        auto store = OpenStore(options->database);
        if (options->command == "serve") {
            return Serve(*store, options->config);
        }
        if (options->command == "history") {
            // Prints the size of each kept record, not its content. An account without records
            // prints nothing and still exits with 0.
            for (const auto& r : store->History(options->account)) {
                std::cout << "version " << r.version << "  saved_at_ms " << r.savedAtMs << "  bytes "
                          << r.data.size() << '\n';
            }
            return 0;
        }
        const auto restored =
            RestoreVersion(*store, options->account, options->version, SystemClock().NowMs());
        // An empty result means nothing was restored. Otherwise it holds the number the old data
        // now has as a new version.
        if (!restored) {
            std::cerr << "tessly-cloud: version " << options->version << " is not kept for that account\n";
            return 1;
        }
        std::cout << "restored version " << options->version << " as version " << *restored << '\n';
        return 0;
    } catch (const std::exception& e) {
        // Failures to open the store or to run a query arrive here as exceptions. The store has
        // been destroyed by then, so its connections are closed before the process exits.
        std::cerr << "tessly-cloud: " << e.what() << '\n';
        return 1;
    }
}

// Command-line parsing.
#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Brivane::Tessly {
namespace {
// "yyyy-MM-dd" of a UTC moment.
std::string DateOf(std::chrono::sys_seconds time) {
    // Flooring to days drops the time of day, so 23:59 still gives the same date.
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(time)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Both sides must be 64 to 16384. The outputs are written only when the whole text is valid, so a
// refused size leaves the defaults in place.
bool ParseSize(const std::string& s, int* w, int* h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        int ww = std::stoi(s.substr(0, x), &a);
        int hh = std::stoi(s.substr(x + 1), &b);
        // a and b count the characters stoi used, and must cover each side fully. For "1080x1920",
        // x is 4, a is 4 and b is 4, which equals 9 - 4 - 1; "1080x1920px" leaves b at 4 against 6
        // and is refused.
        if (a != x || b != s.size() - x - 1 || ww < 64 || hh < 64 || ww > 16384 || hh > 16384) return false;
        *w = ww;
        *h = hh;
        return true;
    } catch (...) {
        // stoi throws when a side has no digits or does not fit an int, as with "x1920"; that
        // becomes an ordinary refusal.
        return false;
    }
}
}  // namespace

const char* CommandLine::Usage() {
    // The screen and window sizes quoted here repeat the initial values in CommandLine, so change
    // both together.
    return "usage: tessly [options]\n"
           "  --headless            run without a window on a virtual clock (needs --script)\n"
           "  --script FILE|-       read driver commands from FILE or standard input\n"
           "  --data-dir DIR        the player's data folder (default $XDG_DATA_HOME/tessly)\n"
           "  --assets DIR          an extra asset folder, searched before the shipped assets (repeatable)\n"
           "  --seed N              seed the shared random generator\n"
           "  --now ISO-8601        start the wall clock at this moment, e.g. 2027-01-01T09:00:00Z\n"
           "  --screen WxH          the logical screen size (default 1080x1920)\n"
           "  --window WxH          the window size (default 540x960)\n"
           "  --analytics URL       send analytics events to this collector (also TESSLY_ANALYTICS_URL)\n"
           "  --remote-config URL   fetch remote settings from this address (also TESSLY_REMOTE_CONFIG)\n"
           "  --cloud URL           the cloud save service (also TESSLY_CLOUD_URL); https, or http on this machine\n"
           "  --autoplay N          with --headless: a reference player plays N levels and prints a summary\n"
           "  --check-board         after every board operation, check that the screen shows what the\n"
           "                        board holds (always on with --autoplay and in developer builds)\n"
           "  --level N             start level N once start-up is over (to try a level)\n"
           "  --help, --version\n";
}

std::filesystem::path CommandLine::DefaultDataDir() {
    // Variables that are set but empty are passed over. With only HOME=/home/u the result is
    // /home/u/.local/share/tessly. The path is only composed here, not created.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "tessly";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tessly";
    return std::filesystem::current_path() / "tessly-data";
}

// Options are read left to right and the first error ends parsing. A repeated option overwrites
// its earlier value, except --assets, which adds to the list. `error` is written without a null
// check, so it must point to a string.
std::optional<CommandLine> CommandLine::Parse(int argc, const char* const* argv, std::string* error) {
    CommandLine c;
    c.dataDir = DefaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference: taking a value moves the loop past it, so it is not read as an
        // option. The value is taken as it stands, which lets "-" through for --script.
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                *error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--check-board") {
            c.checkBoard = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a == "--script") {
            auto v = value("--script");
            if (!v) return std::nullopt;
            c.script = *v;
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v) return std::nullopt;
            c.dataDir = *v;
        } else if (a == "--assets") {
            auto v = value("--assets");
            if (!v) return std::nullopt;
            // Folders keep their command-line order.
            c.assets.emplace_back(*v);
        } else if (a == "--seed") {
            auto v = value("--seed");
            if (!v) return std::nullopt;
            char* end = nullptr;
            unsigned long long s = std::strtoull(v->c_str(), &end, 10);
            // strtoull stops at the first character it cannot use, so "12a" leaves end at 'a' and
            // is refused. Empty text needs its own test, because end then already points at the
            // terminator.
            if (v->empty() || *end != '\0') {
                *error = "--seed needs a whole number, not '" + *v + "'";
                return std::nullopt;
            }
            c.seed = s;
        } else if (a == "--now") {
            auto v = value("--now");
            if (!v) return std::nullopt;
            c.now = engine::ParseIso8601(v->c_str());
            // The parser gives no value for text it cannot accept, and the message names the
            // earliest and latest dates of the wall clock.
            if (!c.now) {
                *error = "--now needs a date and time from " + DateOf(engine::kWallEarliest) + " to " +
                         DateOf(engine::kWallLatest) + " like 2027-01-01T09:00:00Z, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--autoplay") {
            auto v = value("--autoplay");
            if (!v) return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(v->c_str(), &end, 10);
            // The upper limit also catches overflow, since strtol then returns the largest long,
            // and it keeps the cast to int lossless.
            if (v->empty() || *end != '\0' || n < 1 || n > 1000000) {
                *error = "--autoplay needs a number of levels (1 to 1000000), not '" + *v + "'";
                return std::nullopt;
            }
            c.autoplay = static_cast<int>(n);
        } else if (a == "--level") {
            auto v = value("--level");
            if (!v) return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(v->c_str(), &end, 10);
            // The same whole-text and range tests as for --autoplay, so 0, which means no level
            // was asked for, cannot be passed explicitly.
            if (v->empty() || *end != '\0' || n < 1 || n > 1000000) {
                *error = "--level needs a level number (1 or more), not '" + *v + "'";
                return std::nullopt;
            }
            c.level = static_cast<int>(n);
        } else if (a == "--cloud") {
            auto v = value("--cloud");
            if (!v) return std::nullopt;
            // rfind from position 0 can match only at the start, so this is a prefix test. Only
            // the scheme is checked, not the rest of the address.
            if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) {
                *error = "--cloud needs an http or https address, not '" + *v + "'";
                return std::nullopt;
            }
            c.cloudUrl = *v;
        } else if (a == "--analytics" || a == "--remote-config") {
            // Two options share this branch, so the name as typed goes into the messages and picks
            // the field to fill.
            auto v = value(a.c_str());
            if (!v) return std::nullopt;
            if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) {
                *error = a + " needs an http or https address, not '" + *v + "'";
                return std::nullopt;
            }
            (a == "--analytics" ? c.analyticsUrl : c.remoteConfigUrl) = *v;
        } else if (a == "--screen" || a == "--window") {
            auto v = value(a.c_str());
            if (!v) return std::nullopt;
            // ParseSize writes straight into the fields of the chosen pair; the other pair is
            // untouched.
            bool ok = a == "--screen" ? ParseSize(*v, &c.screenWidth, &c.screenHeight)
                                      : ParseSize(*v, &c.windowWidth, &c.windowHeight);
            if (!ok) {
                *error = a + " needs a size like 1080x1920, not '" + *v + "'";
                return std::nullopt;
            }
        } else {
            *error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop, so --autoplay 5 --headless works in either order.
    if (c.autoplay > 0 && !c.headless) {
        *error = "--autoplay runs headless: add --headless";
        return std::nullopt;
    }
    // --help and --version are exempt because they need nothing to play; with --autoplay the
    // reference player takes the script's place.
    if (c.headless && c.script.empty() && c.autoplay == 0 && !c.help && !c.version) {
        *error = "--headless needs --script FILE (or - for standard input) or --autoplay N";
        return std::nullopt;
    }
    return c;
}

}  // namespace Brivane::Tessly

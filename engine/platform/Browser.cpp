// The desktop browser: xdg-open started directly by posix_spawnp, its exit collected
// on a detached thread so no zombie is left behind.
#include "engine/platform/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <thread>

#include "engine/core/Log.h"

// Checks that an address is plain http or https and hands it to xdg-open in a child process. Open
// returns as soon as the child has started, so true says nothing about whether a page was shown.
// The child inherits this process's environment through environ.
extern char** environ;

namespace engine {

bool Browser::IsWebAddress(std::string_view url) {
    // Only the address is lowered, so the prefix must be given in lower case.
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    // The length of the matched scheme is where the host begins; 0 means that neither matched.
    std::size_t hostStart = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    if (hostStart == 0 || url.size() <= hostStart) return false;
    if (url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#') return false;
    return std::none_of(url.begin(), url.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        // Space and the control codes are refused, while bytes above 0x7f pass.
        return c <= 0x20 || c == 0x7f;
    });
}

namespace {
class DesktopBrowser final : public Browser {
  public:
    bool Open(std::string_view url) override {
        if (!IsWebAddress(url)) {
            Log::Warning("not opening \"" + std::string(url.substr(0, 200)) +
                         "\": only http and https addresses");
            return false;
        }
        std::string program = "xdg-open";
        // argv needs writable, zero-terminated strings, which a string_view does not promise.
        std::string address(url);
        char* argv[] = {program.data(), address.data(), nullptr};
        pid_t pid = 0;
        // posix_spawnp returns the error number itself instead of setting errno.
        int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
        if (rc != 0) {
            Log::Warning("no browser could be started (xdg-open: error " + std::to_string(rc) + ")");
            return false;
        }
        // The pid is captured by value because Open returns while waitpid may still be blocking.
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
        return true;
    }
};
}  // namespace

std::unique_ptr<Browser> CreateDesktopBrowser() {
    return std::make_unique<DesktopBrowser>();
}

}  // namespace engine

// Opening a web address in the system browser.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Browser {
  public:
    virtual ~Browser() = default;
    // Opens an http or https address; false (and a log line) for anything else or when
    // no browser can be started.
    virtual bool Open(std::string_view url) = 0;

    // An absolute http:// or https:// address with a host and no spaces or control characters.
    static bool IsWebAddress(std::string_view url);
};

// Starts xdg-open with the address as its only argument (never through a shell).
std::unique_ptr<Browser> CreateDesktopBrowser();

}  // namespace engine

// A remote settings service for the scenario tests.
#pragma once
#include <httplib.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace scenario {

// A settings server on a free loopback port, answering each path with a fixed body, or
// with a redirect when the body is "redirect:" and a path (to "localhost", another host
// name for the same server).
class SettingsServer {
  public:
    explicit SettingsServer(std::map<std::string, std::string> bodies) : m_bodies(std::move(bodies)) {
        for (const auto& [path, body] : m_bodies) {
            m_server.Get(path, [this, body = body](const httplib::Request&, httplib::Response& res) {
                if (body.rfind("redirect:", 0) == 0) {
                    res.set_redirect("http://localhost:" + std::to_string(m_port) + body.substr(9));
                } else {
                    res.set_content(body, "application/json");
                }
            });
        }
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SettingsServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string Arg(const std::string& path) const {
        return "--remote-config http://127.0.0.1:" + std::to_string(m_port) + path;
    }

  private:
    std::map<std::string, std::string> m_bodies;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace scenario

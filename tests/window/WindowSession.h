// What the windowed tests need around a real window: a private X server (Xvfb) whose
// framebuffer can be saved as a picture, xdotool to move the mouse, click and type in it,
// and programs started on that display.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/DriverLine.h"

namespace window {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program's full path when it is on PATH.
inline std::optional<std::string> Which(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string d; std::getline(dirs, d, ':');) {
        const fs::path p = fs::path(d) / program;
        if (!d.empty() && access(p.c_str(), X_OK) == 0) return p.string();
    }
    return std::nullopt;
}

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A started program; stopped (SIGTERM, then SIGKILL) when it goes out of scope.
class Process {
  public:
    struct Options {
        std::vector<std::pair<std::string, std::string>> env;
        std::string stdoutFile, stderrFile;  // empty: /dev/null
        bool pipes = false;                  // standard input and output through pipes
        int passFd = -1;                     // kept open in the child as descriptor 3
    };
    Process() = default;
    Process(std::vector<std::string> argv, const Options& o) {
        int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
        if (o.pipes && (pipe(toChild) != 0 || pipe(fromChild) != 0)) return;
        signal(SIGPIPE, SIG_IGN);
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);  // its own group, so what it starts goes with it
            for (const auto& [k, v] : o.env) setenv(k.c_str(), v.c_str(), 1);
            auto to = [](const std::string& file, int fd) {
                const int f =
                    open(file.empty() ? "/dev/null" : file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (f >= 0) dup2(f, fd);
            };
            if (o.pipes) {
                dup2(toChild[0], 0);
                dup2(fromChild[1], 1);
                close(toChild[1]);
                close(fromChild[0]);
            } else {
                const int null = open("/dev/null", O_RDONLY);
                dup2(null, 0);
                to(o.stdoutFile, 1);
            }
            to(o.stderrFile, 2);
            if (o.passFd >= 0) dup2(o.passFd, 3);
            std::vector<char*> raw;
            for (std::string& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            execv(raw[0], raw.data());
            _exit(127);
        }
        if (o.pipes) {
            close(toChild[0]);
            close(fromChild[1]);
            m_in = fdopen(toChild[1], "w");
            m_out = fdopen(fromChild[0], "r");
        }
    }
    ~Process() { Stop(); }
    Process(Process&& o) noexcept { *this = std::move(o); }
    Process& operator=(Process&& o) noexcept {
        std::swap(m_pid, o.m_pid);
        std::swap(m_in, o.m_in);
        std::swap(m_out, o.m_out);
        return *this;
    }

    pid_t Pid() const { return m_pid; }
    bool Running() {
        if (m_pid <= 0) return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }
    // Ends the program and what it started: a driven one ends its input and gets five
    // seconds to finish on its own, then each is asked to end, then made to.
    void Stop() {
        const bool driven = m_in != nullptr;
        if (m_in) std::fclose(m_in), m_in = nullptr;
        if (m_out) std::fclose(m_out), m_out = nullptr;
        if (m_pid <= 0) return;
        for (int i = 0; driven && i < 50 && Running(); ++i) std::this_thread::sleep_for(100ms);
        if (m_pid <= 0) return;
        kill(-m_pid, SIGTERM);
        for (int i = 0; i < 50 && Running(); ++i) std::this_thread::sleep_for(100ms);
        if (m_pid > 0) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    // One driver command, its one answer (null when the program has gone).
    nlohmann::json Do(const std::string& command) { return driver::AskLine(m_in, m_out, command); }

  private:
    pid_t m_pid = -1;
    FILE* m_in = nullptr;
    FILE* m_out = nullptr;
};

// A private X server with its framebuffer in a file, and xdotool on it.
class Display {
  public:
    static constexpr int WIDTH = 540, HEIGHT = 960;

    // Empty when it runs; else why it could not start.
    std::string Start(const fs::path& dir) {
        auto xvfb = Which("Xvfb");
        m_xdotool = Which("xdotool").value_or("");
        if (!xvfb || m_xdotool.empty())
            return std::string("needs ") + (!xvfb ? "Xvfb" : "xdotool") + " (scripts/deps.sh installs it)";
        m_fbdir = dir / "fb";
        fs::create_directories(m_fbdir);
        int fds[2];
        if (pipe(fds) != 0) return "no pipe";
        Process::Options o;
        o.passFd = fds[1];
        o.stderrFile = (dir / "xvfb.txt").string();
        const std::string screen = std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "x24";
        m_server = Process({*xvfb, "-displayfd", "3", "-screen", "0", screen, "-fbdir", m_fbdir.string(),
                            "-nolisten", "tcp", "-noreset"},
                           o);
        close(fds[1]);
        // Xvfb writes the display number it took once it accepts clients.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return "Xvfb did not start: " + ReadFile(dir / "xvfb.txt");
        m_name = ":" + number;
        return {};
    }
    const std::string& Name() const { return m_name; }

    // Runs xdotool with these arguments; its standard output, or nothing when it failed.
    std::optional<std::string> Xdo(const std::vector<std::string>& args) const {
        int fds[2];
        if (pipe(fds) != 0) return std::nullopt;
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", m_name.c_str(), 1);
            dup2(fds[1], 1);
            close(fds[0]);
            std::vector<std::string> argv{m_xdotool};
            argv.insert(argv.end(), args.begin(), args.end());
            std::vector<char*> raw;
            for (std::string& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            execv(raw[0], raw.data());
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buf[512];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        return out;
    }

    // The first shown window whose name matches, waiting up to `timeout` for it.
    std::optional<std::string> FindWindow(const std::string& name,
                                          std::chrono::milliseconds timeout = 10s) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            if (auto out = Xdo({"search", "--onlyvisible", "--name", name}); out && !out->empty())
                return out->substr(0, out->find('\n'));
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return std::nullopt;
    }

    // Waits up to `timeout` until no shown window has a matching name.
    bool WaitGone(const std::string& name, std::chrono::milliseconds timeout = 10s) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (true) {
            auto out = Xdo({"search", "--onlyvisible", "--name", name});
            if (!out || out->empty()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(100ms);
        }
    }

    // A design-canvas point (1080 x 1920, origin at the centre, y up) of a window as large
    // as the screen, in the window's pixels.
    static std::pair<int, int> Pixel(float x, float y) {
        return {int(std::lround((x + 540.0f) * WIDTH / 1080.0f)),
                int(std::lround((960.0f - y) * HEIGHT / 1920.0f))};
    }
    // Left click at a canvas point of the window.
    bool Click(const std::string& window, float x, float y) const {
        const auto [px, py] = Pixel(x, y);
        // No --sync: it waits for a move that never comes when the pointer is already there;
        // the server takes the move and the click in order anyway.
        return Xdo({"mousemove", "--window", window, std::to_string(px), std::to_string(py)}) &&
               Xdo({"click", "1"});
    }
    bool Key(const std::string& window, const std::string& keys) const {
        return Xdo({"windowfocus", "--sync", window}) && Xdo({"key", "--delay", "30", keys});
    }
    bool Type(const std::string& window, const std::string& text) const {
        return Xdo({"windowfocus", "--sync", window}) && Xdo({"type", "--delay", "30", text});
    }

    // Saves the screen as PNG (the framebuffer Xvfb keeps in XWD form).
    std::string SaveScreen(const fs::path& png) const {
        const std::string xwd = ReadFile(m_fbdir / "Xvfb_screen0");
        auto field = [&xwd](int i) -> std::uint32_t {
            const auto* p = reinterpret_cast<const unsigned char*>(xwd.data()) + 4 * i;
            return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        };
        if (xwd.size() < 100) return "no framebuffer";
        const std::uint32_t header = field(0), width = field(4), height = field(5), bpp = field(11),
                            line = field(12), colours = field(19);
        const std::size_t at = header + std::size_t(colours) * 12;
        if (bpp != 32 || at + std::size_t(line) * height > xwd.size()) return "unexpected framebuffer";
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<char*>(xwd.data() + at), int(width), int(height),
                                               32, int(line), SDL_PIXELFORMAT_RGB888);
        if (!s) return SDL_GetError();
        fs::create_directories(png.parent_path());
        const bool ok = IMG_SavePNG(s, png.c_str()) == 0;
        SDL_FreeSurface(s);
        return ok ? "" : "cannot write " + png.string();
    }

  private:
    Process m_server;
    std::string m_name, m_xdotool;
    fs::path m_fbdir;
};

// Waits up to `timeout` for `what` to hold.
template <class F>
bool Eventually(F what, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!what()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

}  // namespace window

// Runs the tessly binary headless with a script and collects its JSON answers.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenario {

struct RunResult {
    int exitCode = -1;
    std::vector<nlohmann::json> answers;
    std::string raw;
};

// A fresh data folder per test, removed at the end.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name) {
        path = std::filesystem::temp_directory_path() / ("tessly-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// `shellPrefix` runs before the game in its shell, e.g. "ulimit -n 6;" (the script then
// comes on standard input, so the game needs no file handle for it).
inline RunResult RunScript(const std::string& script, const std::string& extraArgs,
                           const std::filesystem::path& dir, const std::string& shellPrefix = "") {
    std::filesystem::path file = dir / "script.txt";
    std::ofstream(file) << script;
    const std::string scriptArg = shellPrefix.empty() ? "'" + file.string() + "'" : std::string("-");
    // The redirections wrap the group, so the shell sets them up before the prefix's limits.
    std::string cmd = "{ " + shellPrefix + " exec " + std::string(TESSLY_BIN) + " --headless --script " +
                      scriptArg + " --data-dir '" + (dir / "data").string() + "' " + extraArgs + "; } 2>'" +
                      (dir / "stderr.txt").string() + "'";
    if (!shellPrefix.empty()) cmd += " <'" + file.string() + "'";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::string line;
    while (fgets(buf, sizeof buf, p)) r.raw += buf;
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::size_t start = 0;
    while (start < r.raw.size()) {
        std::size_t end = r.raw.find('\n', start);
        if (end == std::string::npos) end = r.raw.size();
        std::string l = r.raw.substr(start, end - start);
        if (!l.empty()) r.answers.push_back(nlohmann::json::parse(l, nullptr, false));
        start = end + 1;
    }
    return r;
}

// The game on the other end of two pipes, answering one JSON line per command.
class Child {
  public:
    Child(const std::filesystem::path& data, const std::filesystem::path& err,
          std::vector<std::string> args = {"--seed", "5"}) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (e >= 0) dup2(e, 2);
            close(in[1]);
            close(out[0]);
            std::vector<std::string> words = {TESSLY_BIN, "--headless", "--script",
                                              "-",        "--data-dir", data.string()};
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(TESSLY_BIN, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Child() {
        Kill();
        if (m_in >= 0) close(m_in);
        if (m_out >= 0) close(m_out);
    }
    bool Ok() const { return m_pid > 0; }
    void Send(const std::string& line) {
        std::string l = line + "\n";
        // A dead child shows in the reads.
        [[maybe_unused]] ssize_t n = ::write(m_in, l.data(), l.size());
    }
    // The next answer, or null when none came within `timeoutMs`.
    nlohmann::json Read(int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (auto nl = m_buf.find('\n'); nl != std::string::npos) {
                std::string line = m_buf.substr(0, nl);
                m_buf.erase(0, nl + 1);
                return nlohmann::json::parse(line, nullptr, false);
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count());
            if (left <= 0) return nullptr;
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) return nullptr;
            char buf[65536];
            ssize_t n = ::read(m_out, buf, sizeof buf);
            if (n <= 0) return nullptr;
            m_buf.append(buf, std::size_t(n));
        }
    }
    nlohmann::json Ask(const std::string& line) {
        Send(line);
        return Read(20000);
    }
    // Closes the game's input and waits for it to end by itself; its exit code.
    int WaitExit() {
        if (m_pid <= 0) return -1;
        if (m_in >= 0) close(m_in);
        m_in = -1;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

  private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    std::string m_buf;
};

}  // namespace scenario

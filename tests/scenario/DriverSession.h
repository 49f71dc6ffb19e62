// Talks to a running tessly binary one command at a time (headless, script from standard
// input), for tests whose next move depends on what the game answered.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {

class DriverSession {
  public:
    // Starts `tessly --headless --script - --data-dir DIR ARGS...`; standard error goes to
    // DIR/stderr.txt.
    DriverSession(const std::filesystem::path& dir, const std::vector<std::string>& args) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        signal(SIGPIPE, SIG_IGN);  // a game that has ended answers nothing; it does not end the test
        const std::string data = (dir / "data").string();
        const std::string errors = (dir / "stderr.txt").string();
        m_pid = fork();
        if (m_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            if (FILE* f = std::fopen(errors.c_str(), "w")) dup2(fileno(f), 2);
            close(toChild[1]);
            close(fromChild[0]);
            std::vector<std::string> argv{TESSLY_BIN, "--headless", "--script", "-", "--data-dir", data};
            argv.insert(argv.end(), args.begin(), args.end());
            std::vector<char*> raw;
            for (std::string& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            execv(raw[0], raw.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_in = fdopen(toChild[1], "w");
        m_out = fdopen(fromChild[0], "r");
    }
    ~DriverSession() {
        if (m_in) {
            std::fputs("quit\n", m_in);
            std::fclose(m_in);
        }
        if (m_out) std::fclose(m_out);
        if (m_pid > 0) {
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    // One command, its one answer (null when the game has gone).
    nlohmann::json Do(const std::string& command) {
        if (!m_in || !m_out) return nullptr;
        std::fputs((command + "\n").c_str(), m_in);
        std::fflush(m_in);
        std::string line;
        char buf[8192];
        while (std::fgets(buf, sizeof buf, m_out)) {
            line += buf;
            if (!line.empty() && line.back() == '\n') break;
        }
        if (line.empty()) return nullptr;
        return nlohmann::json::parse(line, nullptr, false);
    }

  private:
    pid_t m_pid = -1;
    FILE* m_in = nullptr;
    FILE* m_out = nullptr;
};

}  // namespace scenario

// Talks to a running tessly binary one command at a time (headless, script from standard
// input), for tests whose next move depends on what the game answered.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../support/DriverLine.h"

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
    nlohmann::json Do(const std::string& command) { return driver::AskLine(m_in, m_out, command); }

  private:
    pid_t m_pid = -1;
    FILE* m_in = nullptr;
    FILE* m_out = nullptr;
};

// Plays the level on screen to its end: a free tile of the holder's picture when there is
// one, else one of the picture with the most free tiles.
inline void PlayToTheEnd(DriverSession& game) {
    for (int move = 0; move < 80; ++move) {
        const nlohmann::json s = game.Do("state");
        if (s.value("game_state", "") != "Playing") return;
        std::map<int, int> inHolder, free;
        std::map<int, int> cellOf;
        for (const auto& t : s["holder"]) ++inHolder[t["tile"].get<int>()];
        for (const auto& t : s["board"])
            if (t["tile_state"] == "NORMAL") {
                ++free[t["tile"].get<int>()];
                cellOf[t["tile"].get<int>()] = t["cell"].get<int>();
            }
        if (free.empty()) {
            game.Do("wait 0.2");
            continue;
        }
        int pick = free.begin()->first;
        for (const auto& [picture, n] : free)
            if (inHolder[picture] * 10 + n > inHolder[pick] * 10 + free[pick]) pick = picture;
        game.Do("tap " + std::to_string(cellOf[pick]));
        game.Do("wait 0.2");
    }
}

}  // namespace scenario

// Runs the tessly binary headless with a script and collects its JSON answers.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

inline RunResult RunScript(const std::string& script, const std::string& extraArgs, const std::filesystem::path& dir) {
    std::filesystem::path file = dir / "script.txt";
    std::ofstream(file) << script;
    std::string cmd = std::string(TESSLY_BIN) + " --headless --script '" + file.string() + "' --data-dir '" +
                      (dir / "data").string() + "' " + extraArgs + " 2>'" + (dir / "stderr.txt").string() + "'";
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

}  // namespace scenario

// One command to a driven program over its pipes, and its one answer line as JSON (null when
// the program has gone).
#pragma once
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace driver {

inline nlohmann::json AskLine(FILE* in, FILE* out, const std::string& command) {
    if (!in || !out) return nullptr;
    std::fputs((command + "\n").c_str(), in);
    std::fflush(in);
    std::string line;
    char buf[8192];
    while (std::fgets(buf, sizeof buf, out)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') break;
    }
    if (line.empty()) return nullptr;
    return nlohmann::json::parse(line, nullptr, false);
}

}  // namespace driver

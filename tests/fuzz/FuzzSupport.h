// Small helpers shared by the fuzz targets: the input as text, a quiet log, and a text
// loader that serves the input under one resource path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Readers log every refusal; at millions of inputs that only slows the run down.
inline void QuietLog() {
    engine::Log::SetEnabled(false);
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

// Serves fixed texts by resource path; any other path does not exist.
struct MemoryLoader {
    std::map<std::string, std::string> Files;
    std::optional<std::string> operator()(const std::string& path) const {
        auto it = Files.find(path);
        if (it == Files.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace fuzz

// The engine's log: one sink for every message of the engine and the game.
// Messages go to standard error by default; tests can capture them, and the
// shipped build can switch the log off.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Replaces the sink (nullptr restores standard error). Returns the previous sink.
    static Sink SetSink(Sink sink);
    // Info messages are dropped when disabled; warnings and errors always pass.
    static void SetEnabled(bool enabled);
    static bool Enabled();
};

}  // namespace engine

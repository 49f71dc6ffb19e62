// The engine's log sink.
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// Passes each message to the installed sink, or to standard error when there is none, with one
// mutex guarding the sink and the switch.
std::mutex g_mutex;
Log::Sink g_sink;
bool g_enabled = true;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(g_mutex);
    if (level == LogLevel::Info && !g_enabled) return;
    if (g_sink) {
        // The sink runs with the mutex held, so it must not call back into Log.
        g_sink(level, message);
        return;
    }
    // The explicit length is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(g_mutex);
    g_enabled = enabled;
}

bool Log::Enabled() {
    std::lock_guard lock(g_mutex);
    return g_enabled;
}

}  // namespace engine

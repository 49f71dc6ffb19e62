// The game's logging facade over the engine log: plain, tagged, warning, error
// and assertion forms. A tagged form writes the tag, one space, then the message.
//
// Formatting: `Common::Format("{0}:{1}", a, b)` replaces {N} with the N-th
// argument; {N:00} pads an integer with leading zeros to the width of the zeros;
// "{{" and "}}" write single braces. A placeholder with no matching argument is
// written as it stands, so a bad format never fails the caller.
//
// Assert with a false condition logs an error; debug builds then abort, release
// builds carry on.
#pragma once
#include <charconv>
#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Brivane {

class Common {
  public:
    template <class... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        const std::vector<std::string> texts{ToText(args)...};
        return FormatTexts(format, texts);
    }

    static void Log(std::string_view message);
    template <class A, class... Args>
    static void Log(std::string_view format, const A& arg, const Args&... args) {
        Log(Format(format, arg, args...));
    }

    static void LogTag(std::string_view logTag, std::string_view message);
    template <class A, class... Args>
    static void LogTag(std::string_view logTag, std::string_view format, const A& arg, const Args&... args) {
        LogTag(logTag, Format(format, arg, args...));
    }

    static void LogWarning(std::string_view message);
    // `context` names the object the warning is about.
    static void LogWarning(std::string_view message, std::string_view context);
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        LogWarning(Format(format, args...));
    }
    // Logs a warning only when the condition is false.
    static void Warning(bool condition, std::string_view message);

    static void LogError(std::string_view message);
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        LogError(Format(format, args...));
    }
    static void LogErrorTag(std::string_view logTag, std::string_view message);

    static void Assert(bool condition);
    static void Assert(bool condition, std::string_view message);
    template <class A, class... Args>
    static void Assert(bool condition, std::string_view format, const A& arg, const Args&... args) {
        if (!condition) Assert(false, Format(format, arg, args...));
    }

    // Whether a failed Assert aborts (debug builds).
    static bool AssertAborts();

    // Formats from already converted argument texts.
    static std::string FormatTexts(std::string_view format, const std::vector<std::string>& args);

    template <class T>
    static std::string ToText(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::is_same_v<T, char>) {
            return std::string(1, value);
        } else if constexpr (std::is_enum_v<T>) {
            return std::to_string(static_cast<long long>(value));
        } else if constexpr (std::is_arithmetic_v<T>) {
            char buffer[64];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            return std::string(buffer, result.ptr);
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }
};

}  // namespace Brivane

// Time texts: the mm:ss countdown of the life timers and the one date-and-time
// form that saved records store ("yyyy-MM-ddTHH:mm:ss", no time-zone marker,
// the same whatever the device's language).
// UTC times use sys_seconds, local times local_seconds; the text is the same.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Brivane {

struct TimeHelper {
    // Minutes (uncapped) and seconds as "00:00"; 3600 gives "60:00". Negative
    // seconds give "00:00": a countdown that has run out shows zero.
    static std::string SecondsToString(int seconds);

    // Writes "yyyy-MM-ddTHH:mm:ss". Times before year 1 or after year 9999 are
    // clamped to that range so that every written text parses back.
    static std::string FormatDateTime(std::chrono::sys_seconds time);
    static std::string FormatDateTime(std::chrono::local_seconds time);

    // Reads exactly the form FormatDateTime writes; anything else (other
    // separators, missing zeros, impossible dates, trailing text) is refused.
    static std::optional<std::chrono::sys_seconds> ParseDateTime(std::string_view text);
    static std::optional<std::chrono::local_seconds> ParseLocalDateTime(std::string_view text);
};

}  // namespace Brivane

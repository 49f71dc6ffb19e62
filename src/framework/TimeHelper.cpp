// Countdown text and the stored date-time form.
#include "framework/TimeHelper.h"

#include <cstdio>

namespace Brivane {
namespace {

using namespace std::chrono;

// Seconds since 1970-01-01 of the first and last writable instants.
constexpr long long kEarliest = -62135596800LL;  // 0001-01-01 00:00:00
constexpr long long kLatest = 253402300799LL;    // 9999-12-31 23:59:59

// Shared by the UTC and local forms, which differ only in type. Clamping first keeps the year
// within four digits, so the text is exactly the 19 characters ParseCount demands.
std::string FormatCount(long long count) {
    if (count < kEarliest) count = kEarliest;
    if (count > kLatest) count = kLatest;
    const sys_seconds time{seconds(count)};
    // floor rounds toward the past, so the time of day is never negative: count -1 gives day
    // 1969-12-31 and clock 23:59:59.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{time - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return buffer;
}

// Accepts digits only, so signs and spaces fail. It does no bounds check: the caller must ensure
// that at + width fits the text.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t width, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Seconds since 1970-01-01 of the text, or none.
std::optional<long long> ParseCount(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss
    if (text.size() != 19) return std::nullopt;
    // The length check above makes these fixed positions safe to index.
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int mon = 0, dd = 0, yyyy = 0, hh = 0, mi = 0, ss = 0;
    if (!ReadDigits(text, 0, 4, yyyy) || !ReadDigits(text, 5, 2, mon) || !ReadDigits(text, 8, 2, dd) ||
        !ReadDigits(text, 11, 2, hh) || !ReadDigits(text, 14, 2, mi) || !ReadDigits(text, 17, 2, ss)) {
        return std::nullopt;
    }
    const year_month_day date{year(yyyy), month(static_cast<unsigned>(mon)), day(static_cast<unsigned>(dd))};
    // ok() refuses dates such as 2023-02-29. Year 0 is valid to chrono but lies before kEarliest,
    // so it is refused separately.
    if (yyyy < 1 || !date.ok() || hh > 23 || mi > 59 || ss > 59) return std::nullopt;
    // For example, 1970-01-02T00:00:01 gives 86400 + 1 = 86401.
    const sys_seconds time = sys_days(date) + hours(hh) + minutes(mi) + seconds(ss);
    return time.time_since_epoch().count();
}

}  // namespace

std::string TimeHelper::SecondsToString(int seconds) {
    if (seconds < 0) seconds = 0;
    char buffer[32];
    // For example, 125 gives "02:05"; the clamp above keeps a minus sign out of both fields.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", seconds / 60, seconds % 60);
    return buffer;
}

std::string TimeHelper::FormatDateTime(sys_seconds time) {
    return FormatCount(time.time_since_epoch().count());
}

// The count is used as it stands: no time-zone conversion takes place.
std::string TimeHelper::FormatDateTime(local_seconds time) {
    return FormatCount(time.time_since_epoch().count());
}

std::optional<sys_seconds> TimeHelper::ParseDateTime(std::string_view text) {
    const auto count = ParseCount(text);
    if (!count) return std::nullopt;
    return sys_seconds{seconds(*count)};
}

// The same parse as ParseDateTime, with the count labelled as local time; the caller must know
// which kind was stored.
std::optional<local_seconds> TimeHelper::ParseLocalDateTime(std::string_view text) {
    const auto count = ParseCount(text);
    if (!count) return std::nullopt;
    return local_seconds{seconds(*count)};
}

}  // namespace Brivane

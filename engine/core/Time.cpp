// Frame clock and wall clock.
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace engine {

// Keeps two kinds of time and reads dates from text. The frame clock turns each real delta into a
// clamped step, then adds it once as it is and once scaled. The wall clock reads the system until
// Set or Move pins it; from then on its reading is the pinned moment plus the seconds gathered by
// Advance. ParseIso8601 yields moments within the range the clock can be pinned to.
void FrameClock::Advance(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    if (realDelta > kMaxDelta) realDelta = kMaxDelta;
    m_unscaledDelta = static_cast<float>(realDelta);
    // Uses the clamped delta: a 5 s stall at scale 0.5 adds 0.1 s unscaled and 0.05 s scaled.
    m_delta = static_cast<float>(realDelta * m_timeScale);
    m_unscaledTime += realDelta;
    m_time += realDelta * m_timeScale;
    ++m_frame;
}

// Also puts the time scale back to 1.
void FrameClock::Reset() { *this = FrameClock(); }

namespace {

using Duration = std::chrono::system_clock::duration;

WallClock::TimePoint Clamped(WallClock::TimePoint t) {
    const auto earliest = std::chrono::time_point_cast<Duration>(kWallEarliest);
    const auto latest = std::chrono::time_point_cast<Duration>(kWallLatest);
    return std::clamp(t, earliest, latest);
}

// Seconds from `t` to the last settable moment (counted in seconds: the whole range in
// nanoseconds would not fit).
double SecondsToLatest(WallClock::TimePoint t) {
    return static_cast<double>((kWallLatest - std::chrono::floor<std::chrono::seconds>(t)).count());
}

}  // namespace

WallClock::TimePoint WallClock::UtcNow() const {
    if (m_pinned) {
        using namespace std::chrono;
        // Whole seconds apart from the rest: decades of advance do not fit a
        // nanosecond duration.
        const double advanced = std::min(m_advanced, SecondsToLatest(*m_pinned));
        const double whole = std::floor(advanced);
        const sys_seconds pinned = floor<std::chrono::seconds>(*m_pinned);
        const sys_seconds at = pinned + std::chrono::seconds(static_cast<long long>(whole));
        // Puts the fractions back: pinned at 12:00:00.5 and advanced 2.75 s, the clock reads
        // 12:00:02 + 0.5 + 0.75 = 12:00:03.25.
        return time_point_cast<Duration>(at) + (*m_pinned - pinned) +
               duration_cast<Duration>(duration<double>(advanced - whole));
    }
    return std::chrono::system_clock::now();
}

std::chrono::seconds WallClock::UtcOffset() const {
    if (m_offset) return *m_offset;
    // Asks for the offset at the clock's own moment, so a pinned summer date gets summer time even
    // in winter.
    std::time_t t = std::chrono::system_clock::to_time_t(UtcNow());
    std::tm local{};
    localtime_r(&t, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

WallClock::TimePoint WallClock::LocalNow() const { return UtcNow() + UtcOffset(); }

void WallClock::Set(TimePoint utc) {
    m_pinned = Clamped(utc);
    // The advance counts from the pinned moment; keeping the old one would add it to the new pin.
    m_advanced = 0;
}

bool WallClock::Move(double seconds) {
    if (!std::isfinite(seconds)) return false;
    using namespace std::chrono;
    // Includes what Advance has gathered, so nothing is lost when Set clears it.
    const TimePoint now = UtcNow();
    // Whole seconds and the rest apart, so that no step of the sum leaves the range
    // a nanosecond count holds.
    const sys_seconds whole = floor<std::chrono::seconds>(now);
    const double target = static_cast<double>(whole.time_since_epoch().count()) +
                          duration<double>(now - whole).count() + seconds;
    // Checked while still a double, because converting a value too large for long long is
    // undefined.
    if (target < static_cast<double>(kWallEarliest.time_since_epoch().count()) ||
        target >= static_cast<double>(kWallLatest.time_since_epoch().count()) + 1.0) {
        return false;
    }
    // Floor rather than truncation keeps the rest positive before 1970: -1.25 splits into -2 and
    // 0.75.
    const double targetWhole = std::floor(target);
    const sys_seconds at{std::chrono::seconds(static_cast<long long>(targetWhole))};
    Set(time_point_cast<Duration>(at) + duration_cast<Duration>(duration<double>(target - targetWhole)));
    return true;
}

void WallClock::UseRealTime() {
    m_pinned.reset();
    m_advanced = 0;
}

void WallClock::Advance(double seconds) {
    // Ignored while the real clock is in use; a pinned clock does not run backwards.
    if (m_pinned && seconds > 0) m_advanced += seconds;
}

std::optional<WallClock::TimePoint> ParseIso8601(const char* text) {
    if (!text) return std::nullopt;
    int y, mo, d, h = 0, mi = 0, s = 0, n = 0;
    // %n stores how many characters were read and is not counted in the result, hence 3. A date
    // alone means midnight.
    if (std::sscanf(text, "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3) return std::nullopt;
    const char* rest = text + n;
    if (*rest == 'T' || *rest == ' ') {
        int m = 0;
        if (std::sscanf(rest + 1, "%2d:%2d:%2d%n", &h, &mi, &s, &m) != 3) return std::nullopt;
        rest += 1 + m;
    }
    int offset = 0;
    if (*rest == 'Z') {
        ++rest;
    } else if (*rest == '+' || *rest == '-') {
        int oh, om, m = 0;
        if (std::sscanf(rest + 1, "%2d:%2d%n", &oh, &om, &m) != 2) return std::nullopt;
        // Subtracted later to reach UTC: 14:00+02:00 gives 7200 s and so 12:00.
        offset = (oh * 3600 + om * 60) * (*rest == '-' ? -1 : 1);
        rest += 1 + m;
    }
    // Trailing text is refused, including fractional seconds.
    if (*rest != '\0') return std::nullopt;
    // Second 60 is let through for leap seconds and rolls into the next minute. Days such as 30
    // February are caught by ok() below.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    using namespace std::chrono;
    year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!ymd.ok()) return std::nullopt;
    const sys_seconds tp = sys_days(ymd) + hours(h) + minutes(mi) + seconds(s) - seconds(offset);
    if (tp < kWallEarliest || tp > kWallLatest) return std::nullopt;
    return time_point_cast<system_clock::duration>(tp);
}

}  // namespace engine

// Time: the frame clock (scaled game time and unscaled real time) and the wall clock
// (UTC and local "now"), which tests and the driver can set.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {

// Advanced once per frame by the engine. Scaled time follows TimeScale; unscaled time
// does not. A frame's delta is clamped so a pause or a long stall makes nothing jump.
class FrameClock {
public:
    static constexpr float kMaxDelta = 1.0f / 10.0f;

    void Advance(double realDelta);
    void Reset();

    float DeltaTime() const { return m_delta; }
    float UnscaledDeltaTime() const { return m_unscaledDelta; }
    double Time() const { return m_time; }
    double UnscaledTime() const { return m_unscaledTime; }
    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    std::uint64_t FrameCount() const { return m_frame; }

private:
    float m_delta = 0, m_unscaledDelta = 0, m_timeScale = 1;
    double m_time = 0, m_unscaledTime = 0;
    std::uint64_t m_frame = 0;
};

// The moments the wall clock can be pinned to. A system_clock time point counts
// nanoseconds and holds only about 1678 to 2262; this range stays well inside it, with
// room for the durations the game adds to "now".
inline constexpr std::chrono::sys_seconds kWallEarliest{
    std::chrono::sys_days{std::chrono::year{1900} / std::chrono::January / 1}};
inline constexpr std::chrono::sys_seconds kWallLatest{
    std::chrono::sys_days{std::chrono::year{2199} / std::chrono::December / 31} + std::chrono::hours{23} +
    std::chrono::minutes{59} + std::chrono::seconds{59}};

// Wall-clock "now". Real by default; a test or the driver can pin it to a moment,
// after which it advances with the frame clock's unscaled time (virtual time).
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    TimePoint UtcNow() const;
    // Local time as a wall-clock reading (the UTC offset of the device added).
    TimePoint LocalNow() const;
    std::chrono::seconds UtcOffset() const;

    // Pins "now" to `utc` (kept within kWallEarliest … kWallLatest); later calls to
    // Advance move it forward, never past kWallLatest.
    void Set(TimePoint utc);
    // Pins "now" `seconds` away from the current reading. False, and nothing changes,
    // when that leaves the range above or `seconds` is not a finite number.
    bool Move(double seconds);
    // Back to the real clock.
    void UseRealTime();
    void Advance(double seconds);
    bool IsVirtual() const { return m_pinned.has_value(); }
    // Fixes the local offset (tests); otherwise the system's time zone is used.
    void SetUtcOffset(std::chrono::seconds offset) { m_offset = offset; }

private:
    std::optional<TimePoint> m_pinned;
    double m_advanced = 0;
    std::optional<std::chrono::seconds> m_offset;
};

// Parses "YYYY-MM-DDTHH:MM:SS" with an optional "Z" or "+HH:MM" suffix (UTC when none).
// Moments outside kWallEarliest … kWallLatest are refused.
std::optional<WallClock::TimePoint> ParseIso8601(const char* text);

}  // namespace engine

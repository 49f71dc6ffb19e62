// The service's clock: milliseconds since the epoch. Link codes and rate windows read it,
// so tests move time by hand instead of sleeping.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Brivane::Cloud {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() const = 0;
};

class SystemClock final : public Clock {
  public:
    int64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t startMs = 1'800'000'000'000) : m_now(startMs) {}
    int64_t NowMs() const override { return m_now.load(); }
    void Advance(int64_t ms) { m_now += ms; }

  private:
    std::atomic<int64_t> m_now;
};

}  // namespace Brivane::Cloud

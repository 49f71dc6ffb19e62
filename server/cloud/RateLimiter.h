// Fixed-window request counting by key (an account, an address), on the service's clock.
// The counts live in this process: each service instance enforces its own share.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Clock.h"

namespace Brivane::Cloud {

struct RateRule {
    int64_t limit = 0;  // requests per window; 0 means no limit
    int64_t windowMs = 60'000;
};

class RateLimiter {
  public:
    RateLimiter(const Clock& clock, RateRule rule) : m_clock(clock), m_rule(rule) {}

    // Counts one request for `key`. Returns 0 when it is allowed, otherwise the
    // milliseconds until the key's window opens again.
    int64_t Take(const std::string& key);

  private:
    struct Window {
        int64_t startMs = 0;
        int64_t count = 0;
    };

    const Clock& m_clock;
    RateRule m_rule;
    std::mutex m_mutex;
    std::unordered_map<std::string, Window> m_windows;
};

}  // namespace Brivane::Cloud

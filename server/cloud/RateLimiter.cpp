// Fixed windows: simple, and a burst can reach at most twice the limit across a boundary.
#include "RateLimiter.h"

#include <iterator>

namespace Brivane::Cloud {

namespace {
constexpr size_t PRUNE_ABOVE = 100'000;
}

int64_t RateLimiter::Take(const std::string& key) {
    if (m_rule.limit <= 0) {
        return 0;
    }
    const int64_t now = m_clock.NowMs();
    std::lock_guard lock(m_mutex);
    if (m_windows.size() > PRUNE_ABOVE) {
        for (auto it = m_windows.begin(); it != m_windows.end();) {
            it = now - it->second.startMs >= m_rule.windowMs ? m_windows.erase(it) : std::next(it);
        }
    }
    auto& w = m_windows[key];
    if (w.count == 0 || now - w.startMs >= m_rule.windowMs || now < w.startMs) {
        w.startMs = now;
        w.count = 0;
    }
    if (w.count >= m_rule.limit) {
        return w.startMs + m_rule.windowMs - now;
    }
    ++w.count;
    return 0;
}

}  // namespace Brivane::Cloud

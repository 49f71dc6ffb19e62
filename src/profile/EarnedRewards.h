// What the player earned away from the home screen and no screen has shown landing yet:
// coins, lives, points (hammers) and golden tiles. The level's result and chest screens
// and the lives fill it; a counter that shows some of it land settles that much, and the
// home screen flies in the rest. It lives as long as the session: a restart shows the
// balances as they are, with nothing to fly in.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>

namespace Brivane::Tessly {

class EarnedRewards {
  public:
    enum class Kind { Coin, Life, Hammer, Gold };

    void Add(Kind kind, int amount) { m_amounts[Index(kind)] += amount; }
    int Peek(Kind kind) const { return m_amounts[Index(kind)]; }
    // The amount waiting, which is then cleared.
    int Take(Kind kind) {
        const int amount = m_amounts[Index(kind)];
        m_amounts[Index(kind)] = 0;
        return amount;
    }
    // `amount` of it has been shown landing elsewhere: it is no longer waiting.
    void Settle(Kind kind, int amount) {
        int& waiting = m_amounts[Index(kind)];
        if (amount > 0) waiting -= std::min(waiting, amount);
    }

    // Whether what waits was won on a daily level: home flies it in from its calendar.
    void SetFromDaily(bool fromDaily) { m_fromDaily = fromDaily; }
    bool FromDaily() const { return m_fromDaily; }

  private:
    static std::size_t Index(Kind kind) { return static_cast<std::size_t>(kind); }
    std::array<int, 4> m_amounts{};
    bool m_fromDaily = false;
};

}  // namespace Brivane::Tessly

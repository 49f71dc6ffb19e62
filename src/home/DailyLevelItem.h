// One day cell of the daily calendar: its date and day number, whether it may be
// chosen (not a future day), the look of a won day (a green tile and a check) and of a
// missed one (a past day not won: a muted number and a dot), and the selection look.
#pragma once
#include <array>
#include <chrono>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace Brivane::Tessly {

class DailyLevelController;

class DailyLevelItem : public engine::Behaviour {
  public:
    // Text colours: 0 won days and today, 1 the chosen day, 2 future days, 3 missed days.
    std::array<engine::Color, 4> m_colors = {engine::Color{0.29f, 0.21f, 0.38f, 1}, engine::Color{1, 1, 1, 1},
                                             engine::Color{0.72f, 0.66f, 0.79f, 1},
                                             engine::Color{0.6f, 0.35f, 0.44f, 1}};

    void Setup(DailyLevelController& owner, std::chrono::year_month_day date, bool isChosen, bool isDone,
               bool isFuture, bool isMissed = false);
    // A tap (false) or the set-up of the chosen cell (true).
    void OnDateItemClick(bool isInitialize);
    void Deselect();

    std::chrono::year_month_day Date() const { return m_date; }
    int Day() const { return int(unsigned(m_date.day())); }
    bool CanChoose() const { return m_canChoose; }
    bool IsDone() const { return m_isDone; }
    bool IsMissed() const { return m_isMissed; }
    bool IsSelected() const { return m_isSelected; }

  private:
    void SetTextColor(int index);

    DailyLevelController* m_owner = nullptr;
    std::chrono::year_month_day m_date{};
    bool m_canChoose = false;
    bool m_isDone = false;
    bool m_isMissed = false;
    bool m_isSelected = false;
};

}  // namespace Brivane::Tessly

// The daily calendar popup: the current month on six rows of seven day cells, the
// chosen day with its play text and button (today plays at once, a missed day after a
// rewarded advertisement, a future day cannot be chosen), and the month's progress
// bar with four badges.
#pragma once
#include <array>
#include <chrono>
#include <vector>

#include "framework/UIPopUp.h"
#include "home/HomeServices.h"

namespace engine {
class Node;
}

namespace Brivane::Tessly {

class DailyLevelItem;

// The calendar's chosen day. It outlives the calendar and the home screen (the player
// finds the day they chose when they come back) but not the session: a new session starts
// on today.
struct DailyLevelSelection {
    unsigned CurrentMonthSelecting = 0;
    int CurrentDaySelecting = 0;  // 0 = none yet
};

class DailyLevelController : public UIPopUp {
  public:
    static constexpr const char* TEMPLATE = "Prefabs/UI_PopUp_DailyLevel";
    static constexpr const char* ITEM_TEMPLATE = "Prefabs/Home/DailyLevelItem";

    float m_cellSizeWith = 120.0f;
    float m_cellSizeHeight = 88.3f;

    explicit DailyLevelController(const HomeServices& services) : m_s(services) {}

    void Awake() override;
    void UpdateView() override;
    void RefreshView();
    void OnButtonPlay();
    // Called by a day cell when it is chosen.
    void ChooseDay(DailyLevelItem& item, bool isInitialize);

    const std::vector<DailyLevelItem*>& Cells() const { return m_ListDateItems; }
    DailyLevelItem* CellOfDay(int day) const;
    std::string PlayText() const;
    std::string TitleText() const;
    bool IsPlayShown() const;
    double Progress() const { return m_progress; }
    std::array<bool, 4> Badges() const { return m_badges; }

  private:
    void BindButtons() override;
    void PlayDaily();

    HomeServices m_s;
    std::chrono::year_month_day m_currentTimeDisplay{};

    std::vector<DailyLevelItem*> m_ListDateItems;
    engine::Node* m_txtTitleYear = nullptr;
    engine::Node* m_txtPlay = nullptr;
    engine::Node* m_buttonPlay = nullptr;
    engine::Node* m_buttonNextMonth = nullptr;
    engine::Node* m_buttonPrevMonth = nullptr;
    engine::Node* m_birdSlide = nullptr;
    std::vector<engine::Node*> m_arrayBirds;
    double m_progress = 0;
    std::array<bool, 4> m_badges{};
};

}  // namespace Brivane::Tessly

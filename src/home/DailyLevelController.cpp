// The daily calendar popup.
#include "home/DailyLevelController.h"

#include <string>

#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "home/DailyLevelCalendar.h"
#include "home/DailyLevelItem.h"
#include "home/HomeWidgets.h"
#include "home/UIPopUpDailyAds.h"
#include "profile/DailyLevelData.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

using namespace std::chrono;

namespace {
// Builds the month's cells once and then redraws them from the profile, the wall clock and the
// shared day selection. Awake creates the cells, UpdateView sets the month and makes sure its
// record exists, and RefreshView lays out every cell. A chosen cell calls back into ChooseDay,
// which stores the day and shows the play text and button. OnButtonPlay then starts the level
// directly or through the advertisement popup. The selection lives outside the popup and is passed
// in with the services.
constexpr const char* BADGE_ON = "Textures/UI/star";
constexpr const char* BADGE_OFF = "Textures/UI/star_empty";
}  // namespace

void DailyLevelController::Awake() {
    m_txtTitleYear = FindPart("TxtTitleYear");
    m_txtPlay = FindPart("TxtPlay");
    m_buttonPlay = FindPart("BtnPlay");
    m_buttonNextMonth = FindPart("BtnNextMonth");
    m_buttonPrevMonth = FindPart("BtnPrevMonth");
    m_birdSlide = FindPart("BirdSlideFill");
    // Cleared first so that another Awake does not add the same parts twice. At most four birds
    // are added, which keeps the m_badges index in RefreshView in range.
    m_arrayBirds.clear();
    for (int i = 0; i < 4; ++i)
        if (engine::Node* bird = FindPart("Bird" + std::to_string(i))) m_arrayBirds.push_back(bird);

    m_ListDateItems.clear();
    engine::Node* first = FindPart("Day");
    engine::Engine* e = GetEngine();
    if (first && first->Parent()) {
        engine::Node& parent = *first->Parent();
        auto add = [this](engine::Node& n) {
            // A cell that already carries the behaviour keeps it; a second one would compete for
            // the same click. The list holds plain pointers, and the nodes own the items.
            auto* item = n.GetBehaviour<DailyLevelItem>();
            if (!item) item = &n.AddBehaviour<DailyLevelItem>();
            m_ListDateItems.push_back(item);
        };
        // The order of adding matters: RefreshView pairs item i with layout cell i. The cell
        // already in the popup is number 0, so the loop starts at 1.
        add(*first);
        for (int i = 1; i < DailyLevelCalendar::CELL_COUNT && e; ++i) {
            std::unique_ptr<engine::Node> copy = e->Res().Instantiate(ITEM_TEMPLATE);
            // If a copy cannot be made the calendar keeps the cells it has, and RefreshView walks
            // only those.
            if (!copy) break;
            copy->SetName("Day_" + std::to_string(i));
            copy->scale = {1, 1};
            copy->rotation = 0;
            // Cells are placed relative to the first one, with rows going down. Cell 10 is column
            // 3 of row 1, so with the default sizes it sits 360 to the right and 88.3 below.
            copy->position = first->position +
                             engine::Vec2{m_cellSizeWith * float(i % 7), -m_cellSizeHeight * float(i / 7)};
            add(parent.AddChild(std::move(copy)));
        }
    }
    UIPopUp::Awake();
}

void DailyLevelController::BindButtons() {
    BindButton("OnButtonPlay", [this] { OnButtonPlay(); });
}

void DailyLevelController::UpdateView() {
    const year_month_day today = DailyLevelCalendar::Today(m_s.engine);
    // A day chosen earlier in the session is kept; only an unset selection falls back to today.
    // The month is set anew each time, because the popup opens on the current one.
    if (m_s.daily.CurrentDaySelecting == 0) m_s.daily.CurrentDaySelecting = int(unsigned(today.day()));
    m_currentTimeDisplay = today;
    m_s.daily.CurrentMonthSelecting = unsigned(today.month());
    // The record is created before RefreshView, which reads the model without adding to it.
    m_s.profile.Change(
        false, [&](UserDataModel& r) { DailyLevelCalendar::CheckCreateMonthData(r.DailyData, today); });
    RefreshView();
}

void DailyLevelController::RefreshView() {
    const DailyDataModel& model = m_s.profile.DailyDataModel();
    const year_month shown{m_currentTimeDisplay.year(), m_currentTimeDisplay.month()};
    const year_month_day today = DailyLevelCalendar::Today(m_s.engine);
    const auto layout = DailyLevelCalendar::Layout(shown);
    // Hidden before the loop, not after it: the chosen cell's Setup leads to ChooseDay, which
    // shows the button again if that day is not won yet.
    if (m_buttonPlay) m_buttonPlay->SetActive(false);
    for (std::size_t i = 0; i < m_ListDateItems.size(); ++i) {
        DailyLevelItem* cell = m_ListDateItems[i];
        // Every cell is reset and hidden first, so cells outside the month drop what they showed
        // before. Setup switches the used ones on again.
        cell->Deselect();
        cell->GetNode().SetActive(false);
        const int d = i < layout.size() ? layout[i] : 0;
        if (d == 0) continue;
        const year_month_day date = shown / day{unsigned(d)};
        // The month is compared as well, so the same day number in another month is not marked.
        const bool chosen =
            d == m_s.daily.CurrentDaySelecting && unsigned(shown.month()) == m_s.daily.CurrentMonthSelecting;
        // With today on March 5, the 4th is past, the 6th is future and the 5th is neither.
        // Comparing whole days keeps the time of day out of it.
        cell->Setup(*this, date, chosen, DailyLevelData::IsLevelDailyUnlocked(model, date),
                    sys_days{date} > sys_days{today}, sys_days{date} < sys_days{today});
    }
    if (m_txtTitleYear)
        if (auto* t = m_txtTitleYear->GetText()) DailyLevelCalendar::BindTitle(*t, shown);
    m_progress = DailyLevelCalendar::Progress(DailyLevelData::GetCountDayUnlock(model, m_currentTimeDisplay),
                                              DailyLevelCalendar::DaysInMonth(shown));
    if (m_birdSlide)
        if (auto* img = m_birdSlide->GetImage()) img->fillAmount = float(m_progress);
    m_badges = DailyLevelCalendar::Badges(m_progress);
    for (std::size_t i = 0; i < m_arrayBirds.size(); ++i)
        if (auto* img = m_arrayBirds[i]->GetImage()) img->texture = m_badges[i] ? BADGE_ON : BADGE_OFF;
    // Both arrows stay hidden, so the calendar stays on the month set by UpdateView.
    if (m_buttonNextMonth) m_buttonNextMonth->SetActive(false);
    if (m_buttonPrevMonth) m_buttonPrevMonth->SetActive(false);
}

void DailyLevelController::ChooseDay(DailyLevelItem& item, bool isInitialize) {
    const year_month_day date = item.Date();
    // Written when a cell is only being set up too, so the profile names the chosen day even if
    // the player presses play without tapping a cell.
    m_s.profile.Change(false, [&](UserDataModel& r) {
        r.DailyData.CurrentYear = int(date.year());
        r.DailyData.CurrentMonth = int(unsigned(date.month()));
        r.DailyData.CurrentDay = item.Day();
    });
    // A tap on day 12 stores 12 and refreshes; the refresh sets up cell 12, which calls back here
    // with isInitialize true. That call must not refresh again, or the two would call each other
    // without end.
    if (!isInitialize) {
        m_s.daily.CurrentDaySelecting = item.Day();
        m_s.daily.CurrentMonthSelecting = unsigned(m_currentTimeDisplay.month());
        RefreshView();
    }
    // Only the day is replaced. PlayText reads this date, so the advertisement popup names the
    // same day as the button.
    m_currentTimeDisplay =
        year_month{m_currentTimeDisplay.year(), m_currentTimeDisplay.month()} / day{unsigned(item.Day())};
    if (m_txtPlay)
        if (auto* t = m_txtPlay->GetText())
            DailyLevelCalendar::BindPlay(*t, unsigned(m_currentTimeDisplay.month()),
                                         unsigned(m_currentTimeDisplay.day()));
    // A day already won can be chosen and looked at, but offers no play button.
    if (m_buttonPlay) m_buttonPlay->SetActive(!item.IsDone());
}

std::string DailyLevelController::PlayText() const {
    return DailyLevelCalendar::PlayText(unsigned(m_currentTimeDisplay.month()),
                                        unsigned(m_currentTimeDisplay.day()));
}

std::string DailyLevelController::TitleText() const {
    return DailyLevelCalendar::TitleText(
        year_month{m_currentTimeDisplay.year(), m_currentTimeDisplay.month()});
}

bool DailyLevelController::IsPlayShown() const {
    return m_buttonPlay && m_buttonPlay->ActiveSelf();
}

DailyLevelItem* DailyLevelController::CellOfDay(int d) const {
    // Hidden cells are passed over because they can still hold the date of an earlier Setup. A day
    // the month lacks, such as 31 in April, gives null.
    for (DailyLevelItem* cell : m_ListDateItems)
        if (cell->GetNode().ActiveSelf() && cell->Day() == d) return cell;
    return nullptr;
}

void DailyLevelController::OnButtonPlay() {
    m_s.sound.PlayButtonSound();
    m_s.game.IsPlayingDailyMode = true;
    // Without unlimited lives at least one life is needed; otherwise the refill popup opens and no
    // level starts.
    if (!m_s.lives.IsUnlimitedLife() && m_s.profile.Life() <= 0) {
        if (UIPopUpManager* popups = Manager()) popups->CreatePopupLifeRefill(GameManager::LIFE_EMPTY);
        return;
    }
    const DailyDataModel& model = m_s.profile.DailyDataModel();
    if (m_s.daily.CurrentDaySelecting == int(unsigned(DailyLevelCalendar::Today(m_s.engine).day()))) {
        PlayDaily();
        return;
    }
    // Uses the same test that gives a cell its done state, so a day already won leads to no
    // advertisement.
    if (DailyLevelData::IsLevelDailyUnlocked(model, DailyLevelData::CurrentDate(model))) return;
    UIPopUpManager* popups = Manager();
    if (!popups) return;
    auto* ads = popups->CreatePopUpWith<UIPopUpDailyAds>(
        UIPopUpDailyAds::TEMPLATE, PopUpAppearType::ScaleSmallToBig, 0.4f,
        [this](engine::Node& n) { n.AddBehaviour<UIPopUpDailyAds>(m_s.sound, m_s.tracking, m_s.ads); });
    // PlayDaily is handed over, not called, so nothing starts at this point. The callback holds
    // this controller's pointer, which must still be valid when it runs.
    if (ads) ads->Setup(PlayText(), [this] { PlayDaily(); });
}

void DailyLevelController::PlayDaily() {
    PlayLevelFromHome(m_s.game, m_s.profile, "home");
}

}  // namespace Brivane::Tessly

// A day cell of the daily calendar.
#include "home/DailyLevelItem.h"

#include <string>

#include "engine/scene/Node.h"
#include "home/DailyLevelController.h"

namespace Brivane::Tessly {

// Shows one day of the month and reports to the calendar when it is chosen. Setup comes first: it
// stores the owner and date, sets the marks and hooks up the click. Both a tap and the setup of an
// already chosen day go through OnDateItemClick to the owner's ChooseDay. A tap makes the owner
// refresh all cells, this one included, while the setup call passes true to prevent that.
void DailyLevelItem::Setup(DailyLevelController& owner, std::chrono::year_month_day date, bool isChosen,
                           bool isDone, bool isFuture, bool isMissed) {
    m_owner = &owner;
    m_date = date;
    m_isDone = isDone;
    // A won day is never missed, even if it is past; this flag also picks the colour in Deselect.
    m_isMissed = isMissed && !isDone && !isFuture;
    m_canChoose = true;
    m_isSelected = false;
    engine::Node& n = GetNode();
    n.SetActive(true);
    if (engine::Node* txt = n.Find("TxtDay"))
        if (auto* t = txt->GetText()) t->text = std::to_string(Day());
    if (engine::Node* done = n.Find("Done")) done->SetActive(isDone);
    if (engine::Node* won = n.Find("Won")) won->SetActive(isDone);
    if (engine::Node* missed = n.Find("Missed")) missed->SetActive(m_isMissed);
    if (engine::Node* sel = n.Find("Selected")) sel->SetActive(false);
    if (engine::Node* today = n.Find("Today")) today->SetActive(false);
    if (auto* p = n.GetPointer())
        p->onClick = [this](const engine::PointerEvent&) { OnDateItemClick(false); };
    if (isChosen) {
        OnDateItemClick(true);
        return;
    }
    // Text colours by index: 0 normal, 1 selected, 2 future, 3 missed.
    SetTextColor(isFuture ? 2 : m_isMissed ? 3 : 0);
    if (isFuture) m_canChoose = false;
}

void DailyLevelItem::OnDateItemClick(bool isInitialize) {
    if (!m_canChoose || !m_owner) return;
    m_owner->ChooseDay(*this, isInitialize);
    // After a tap the refresh inside ChooseDay has already reset and set up this cell, so the mark
    // goes onto its fresh state.
    m_isSelected = true;
    SetTextColor(1);
    if (engine::Node* sel = GetNode().Find("Selected")) sel->SetActive(true);
}

void DailyLevelItem::Deselect() {
    m_isSelected = false;
    if (engine::Node* sel = GetNode().Find("Selected")) sel->SetActive(false);
    // A future cell gets colour 0 here for a moment; RefreshView calls Setup next, which gives it
    // 2 again.
    SetTextColor(m_isMissed ? 3 : 0);
}

void DailyLevelItem::SetTextColor(int index) {
    // The index is used unchecked, so callers must stay within 0 to 3.
    if (engine::Node* txt = GetNode().Find("TxtDay"))
        if (auto* t = txt->GetText()) t->color = m_colors[std::size_t(index)];
}

}  // namespace Brivane::Tessly

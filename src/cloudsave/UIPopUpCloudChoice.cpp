// The choice between this device's record and another device's.
#include "cloudsave/UIPopUpCloudChoice.h"

#include <string>

#include "cloudsave/UIPopUpCloudSave.h"
#include "engine/scene/Node.h"
#include "framework/UIPopUpManager.h"

namespace Brivane::Tessly {
namespace {

// Fills two cards with the progress on each device and passes the player's pick to the sync.
// UpdateView takes both sides from ChoiceSides, and a button press reaches OnButtonKeep, which
// closes the dialog only when Choose accepts the answer. Update asks each frame whether a choice
// still waits and closes the dialog when none does. Preview draws the sides it is given, and its
// flag keeps the sync out of all these steps until ClosePopUp clears it.
void SetValue(engine::Node* card, std::string_view row, const std::string& value) {
    engine::Node* r = card ? card->FindDeep(row) : nullptr;
    engine::Node* v = r ? r->FindDeep("Value") : nullptr;
    if (v && v->GetText()) v->GetText()->text = value;
}

void DrawCard(engine::Node* card, const CloudSummary& side) {
    SetValue(card, "RowLevel", std::to_string(side.level));
    SetValue(card, "RowCoins", std::to_string(side.coins));
    SetValue(card, "RowDecorate", std::to_string(side.decorate));
    engine::Node* played = card ? card->FindDeep("TxtPlayed") : nullptr;
    if (!played || !played->GetText()) return;
    if (side.savedAt.empty())
        played->GetText()->Bind("CLOUD_UNKNOWN_TIME", {}, "Not known");
    else
        played->GetText()->Bind("", {}, CloudTimeText(side.savedAt));
}

}  // namespace

void UIPopUpCloudChoice::BindButtons() {
    BindButton("OnButtonKeepThisDevice", [this] { OnButtonKeep(true); });
    BindButton("OnButtonKeepOtherDevice", [this] { OnButtonKeep(false); });
}

void UIPopUpCloudChoice::UpdateView() {
    // Reset before the preview check, so a dialog shown again after closing can still be closed by
    // Update.
    m_closing = false;
    if (m_preview) return;
    CloudSummary here, there;
    if (m_sync.ChoiceSides(&here, &there)) Draw(here, there);
}

void UIPopUpCloudChoice::Preview(const CloudSummary& here, const CloudSummary& there) {
    m_preview = true;
    Draw(here, there);
}

void UIPopUpCloudChoice::Draw(const CloudSummary& here, const CloudSummary& there) {
    DrawCard(FindPart("CardThis"), here);
    DrawCard(FindPart("CardOther"), there);
}

void UIPopUpCloudChoice::Update(float) {
    if (!m_preview && !m_closing && !m_sync.HasChoice()) {
        // Set before closing, so the next frame's Update does not close the dialog a second time.
        m_closing = true;
        UIPopUp::ClosePopUp(false, false);
    }
}

void UIPopUpCloudChoice::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    // The back key closes only a preview; a real choice stays open until a button or Update ends
    // it.
    if (closeByButtonBack && !m_preview) return;
    m_closing = true;
    m_preview = false;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
}

void UIPopUpCloudChoice::OnButtonKeep(bool thisDevice) {
    if (m_preview) {
        ClosePopUp(true, false);
        return;
    }
    // Refused while a request is on its way: the dialog stays, and the player tries again.
    if (!m_sync.Choose(thisDevice)) return;
    ClosePopUp(true, false);
}

}  // namespace Brivane::Tessly

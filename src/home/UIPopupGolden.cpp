// The golden tiles dialog.
#include "home/UIPopupGolden.h"

#include <string>

#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"
#include "home/HomeWidgets.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

// Shows the player's level in a text bound to the LEVEL_N term, and starts that level from the
// play button.
void UIPopupGolden::BindButtons() {
    BindButton("OnButtonPlay", [this] { OnButtonPlay(); });
}

void UIPopupGolden::UpdateView() {
    engine::Node* label = FindPart("TxtLevel");
    auto* t = label ? label->GetText() : nullptr;
    if (!t) return;
    const std::string level = std::to_string(m_profile.Level());
    t->Bind("LEVEL_N", {level}, "Level " + level);
}

void UIPopupGolden::OnButtonPlay() {
    m_sound.PlayButtonSound();
    // GameManager is shared, so a daily flag left set would still be there when PlayLevelFromHome
    // runs.
    m_game.IsPlayingDailyMode = false;
    PlayLevelFromHome(m_game, m_profile, "popup_golden");
}

}  // namespace Brivane::Tessly

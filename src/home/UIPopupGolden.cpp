// The golden tiles dialog.
#include "home/UIPopupGolden.h"

#include <string>

#include "config/GameManager.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"
#include "home/HomeWidgets.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

void UIPopupGolden::BindButtons() {
    BindButton("OnButtonPlay", [this] { OnButtonPlay(); });
}

void UIPopupGolden::UpdateView() {
    engine::Node* label = FindPart("TxtLevel");
    auto* t = label ? label->GetText() : nullptr;
    if (!t) return;
    engine::Engine* e = GetEngine();
    const std::string word = e ? e->Loc().Text("LEVEL", "Level") : "Level";
    t->text = word + " " + std::to_string(ProfileManager::Instance().Level());
}

void UIPopupGolden::OnButtonPlay() {
    SoundManager::Instance().PlayButtonSound();
    GameManager::Instance().IsPlayingDailyMode = false;
    PlayLevelFromHome(GameManager::Instance(), ProfileManager::Instance(), "popup_golden");
}

}  // namespace Brivane::Tessly

// The decorate dialogs: the completion celebration and the point-required dialog.
#include "home/UIPopUpDecorateCompleted.h"

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "home/HomeWidgets.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

// Two dialogs: one plays a timed celebration, the other starts the player's level. For the
// celebration, Setup first puts the parts into their hidden or shrunken state, then AnimBoard
// brings them in with waits between tweens. The level dialog closes itself before it starts the
// level.
void UIPopUpDecorateCompleted::BindButtons() {
    BindButton("OnButtonClaim", [this] { OnButtonClaim(); });
}

void UIPopUpDecorateCompleted::Setup(const std::string& iconMapActive) {
    m_sound.PlaySound(SoundManager::DH_FIREWORK);
    engine::Node& n = GetNode();
    if (engine::Node* board = n.Find("ImgMap")) {
        board->GetImage()->texture = iconMapActive;
        board->SetActive(false);
        board->scale = {0.3f, 0.3f};
    }
    if (engine::Node* glow = n.Find("Glow")) glow->SetActive(false);
    for (const char* star : {"Star1", "Star2", "Star3"})
        if (engine::Node* s = n.Find(star)) s->scale = {0, 0};
    // A second Setup must not leave an earlier AnimBoard running beside the new one.
    StopAllCoroutines();
    StartCoroutine(AnimBoard());
}

engine::Task UIPopUpDecorateCompleted::AnimBoard() {
    engine::Engine* e = GetEngine();
    engine::Node& n = GetNode();
    co_await engine::Wait(0.4);
    if (!e) co_return;
    // The finished map pops in over a slowly turning ring of rays, then the stars one by one.
    if (engine::Node* glow = n.Find("Glow")) {
        glow->SetActive(true);
        glow->scale = {0.2f, 0.2f};
        engine::Tweens::Scale(*e, *glow, 1.0f, 0.6f).SetEase("OutBack");
        // A full turn ends at the angle it began with, so restarting the loop shows no jump.
        engine::Tweens::Rotate(*e, *glow, glow->rotation + 360.0f, 14.0f)
            .SetLoops(-1, engine::LoopType::Restart);
    }
    if (engine::Node* board = n.Find("ImgMap")) {
        board->SetActive(true);
        engine::Tweens::Scale(*e, *board, 1.0f, 0.5f).SetEase("OutBack");
    }
    co_await engine::Wait(0.35);
    // Each star takes 0.35 s but the next starts after 0.15 s, so they overlap. The first starts
    // 0.75 s after Setup, the last at 1.05 s.
    for (const char* star : {"Star1", "Star2", "Star3"}) {
        if (engine::Node* s = n.Find(star)) engine::Tweens::Scale(*e, *s, 1.0f, 0.35f).SetEase("OutBack");
        co_await engine::Wait(0.15);
    }
}

void UIPopUpPointRequired::BindButtons() {
    BindButton("OnButtonPlay", [this] { OnButtonPlay(); });
}

void UIPopUpPointRequired::Setup() {
    // The level is read when the dialog is set up; the second text is the fallback for the
    // localized one.
    if (engine::Node* label = GetNode().Find("BtnPlay/Label"))
        if (auto* t = label->GetText())
            t->Bind("LEVEL_N", {std::to_string(m_profile.Level())},
                    "Level " + std::to_string(m_profile.Level()));
}

void UIPopUpPointRequired::OnButtonPlay() {
    if (UIPopUpManager* m = Manager()) m->PlayButtonSound();
    ClosePopUp(false, false);
    PlayLevelFromHome(m_game, m_profile, "popup_required");
}

}  // namespace Brivane::Tessly

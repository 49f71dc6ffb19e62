// The decorate dialogs: the completion celebration and the point-required dialog.
#include "home/UIPopUpDecorateCompleted.h"

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "home/HomeWidgets.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

void UIPopUpDecorateCompleted::BindButtons() {
    BindButton("OnButtonClaim", [this] { OnButtonClaim(); });
}

engine::Node* UIPopUpDecorateCompleted::Board() {
    engine::Node& n = GetNode();
    if (engine::Node* board = n.Find("ImgMap")) return board;
    // The finished map's picture sits over the panel, between the stars and the text.
    engine::Node& board = n.CreateChild("ImgMap");
    board.size = {560, 260};
    board.position = {0, 80};
    board.AddImage().preserveAspect = true;
    board.GetImage()->raycastTarget = false;
    if (engine::Node* header = n.Find("Header")) header->SetAsLastSibling();
    return &board;
}

void UIPopUpDecorateCompleted::Setup(const std::string& iconMapActive) {
    m_sound.PlaySound(SoundManager::DH_FIREWORK);
    // The stars and the text make room for the picture: stars under the title, the text
    // (two lines) between the picture and the Claim button.
    for (const char* star : {"Star1", "Star2", "Star3"})
        if (engine::Node* s = GetNode().Find(star)) s->position.y = 290;
    if (engine::Node* text = GetNode().Find("TxtDescription")) {
        text->position.y = -125;
        text->size.y = 130;
    }
    engine::Node* board = Board();
    board->GetImage()->texture = iconMapActive;
    board->SetActive(false);
    board->scale = {0.3f, 0.3f};
    StopAllCoroutines();
    StartCoroutine(AnimBoard());
}

engine::Task UIPopUpDecorateCompleted::AnimBoard() {
    co_await engine::Wait(1.0);
    engine::Node* board = Board();
    board->SetActive(true);
    if (engine::Engine* e = GetEngine()) engine::Tweens::Scale(*e, *board, 1.0f, 0.5f).SetEase("OutBack");
}

void UIPopUpPointRequired::BindButtons() {
    BindButton("OnButtonPlay", [this] { OnButtonPlay(); });
}

void UIPopUpPointRequired::Setup() {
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

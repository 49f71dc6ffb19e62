// The continue board: backdrop, continue board and lose board.
#include "level/UIPopUpContinue.h"

#include "ads/AdsManager.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "engine/ui/Click.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "level/UIMainGameController.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

namespace {
// Walks the tree depth first and adds a parent's handler before those of its children. An inactive
// node ends its branch, so buttons on a hidden board are left out, as are receivers with an empty
// handler name.
void CollectShown(const engine::Node& root, std::vector<std::string>& out) {
    if (!root.ActiveInHierarchy()) return;
    if (const engine::PointerReceiver* p = root.GetPointer(); p && !p->handler.empty())
        out.push_back(p->handler);
    for (const auto& child : root.Children()) CollectShown(*child, out);
}
}  // namespace

// Looks for a board before building one: first the behaviour on the parent itself, then a parent
// that holds the two boards directly, then a child that already has the behaviour. Only then is
// the prefab instantiated, so a repeated call finds the earlier board. Returns null when the
// prefab can't be built.
UIPopUpContinue* UIPopUpContinue::Create(const LevelServices& services, UIPopUpManager* popups,
                                         engine::Node& parent) {
    if (auto* existing = parent.GetBehaviour<UIPopUpContinue>()) return existing;
    if (parent.Find("BoardContinue") || parent.Find("BoardLose"))
        return &parent.AddBehaviour<UIPopUpContinue>(services, popups);
    for (const auto& child : parent.Children())
        if (auto* c = child->GetBehaviour<UIPopUpContinue>()) return c;
    auto board = services.engine.Res().Instantiate(PREFAB);
    if (!board) {
        engine::Log::Error(std::string("[UIPopUpContinue] cannot build the continue board from ") + PREFAB);
        return nullptr;
    }
    engine::Node& node = parent.AddChild(std::move(board));
    // A new board stays hidden until Setup activates it.
    node.SetActive(false);
    return &node.AddBehaviour<UIPopUpContinue>(services, popups);
}

void UIPopUpContinue::Awake() {
    FindParts();
    engine::Node& n = GetNode();
    engine::BindClick(n, "OnButtonPlayOn", [this] { OnButtonPlayOn(); });
    engine::BindClick(n, "OnButtonGiveUp", [this] { OnButtonGiveUp(); });
    engine::BindClick(n, "OnButtonCloseLoseBoard", [this] { OnButtonCloseLoseBoard(); });
    engine::BindClick(n, "OnButtonRestart", [this] { OnButtonRestart(); });
    engine::BindClick(n, "OnButtonHome", [this] { OnButtonHome(); });
}

// Writes the opacity of both boards on each update, so a fade set on them elsewhere would be
// overwritten. The backdrop is left alone and stays dark behind the dialog.
void UIPopUpContinue::Update(float) {
    const float shown = (m_popups && !m_popups->ShownPopupNames().empty()) ? 0.0f : 1.0f;
    for (engine::Node* board : {m_boardContinue, m_boardLose})
        if (board) board->opacity = shown;
}

void UIPopUpContinue::FindParts() {
    engine::Node& n = GetNode();
    m_imgBlack = n.Find("ImgBlack");
    m_boardContinue = n.Find("BoardContinue");
    m_boardLose = n.Find("BoardLose");
}

void UIPopUpContinue::Setup(UIMainGameController* uiController) {
    m_uiController = uiController;
    GetNode().SetActive(true);
    // Looks the parts up again only if the continue board has not been found yet.
    if (!m_boardContinue) FindParts();
    if (m_boardContinue) m_boardContinue->SetActive(false);
    if (m_boardLose) m_boardLose->SetActive(false);
    engine::Engine* e = GetEngine();
    if (m_imgBlack && m_imgBlack->GetImage()) {
        // Starts from fully transparent each time, so a second loss in the same attempt darkens
        // the screen again.
        m_imgBlack->GetImage()->color = {0, 0, 0, 0};
        if (e) engine::Tweens::FadeImage(*e, *m_imgBlack, BACKDROP_OPACITY, TIME_BACKDROP);
    }
    // Ends a wait left from an earlier Setup, which would otherwise open the continue board ahead
    // of the new backdrop.
    StopAllCoroutines();
    // The board comes in as a parameter, not a capture: parameters are copied into the coroutine's
    // frame, while captures would die with the temporary lambda at the first wait.
    StartCoroutine([](UIPopUpContinue* self) -> engine::Task {
        co_await engine::Wait(TIME_BACKDROP);
        if (self->m_boardContinue) {
            self->m_boardContinue->SetActive(true);
            if (engine::Engine* eng = self->GetEngine()) {
                // Pops in from 70% to full size; without an engine the board just appears at the
                // scale it has.
                self->m_boardContinue->scale = {0.7f, 0.7f};
                engine::Tweens::Scale(*eng, *self->m_boardContinue, 1.0f, 0.3f).SetEase("OutBack");
            }
        }
    }(this));
}

// Resumes only from the advertisement's callback. The board hides first, then the screen continues
// the level; OnContinue is used only when Setup was given no screen.
void UIPopUpContinue::OnButtonPlayOn() {
    m_services.sound.PlayButtonSound();
    m_services.ads.ShowRewardedAds("continue", [this] {
        GetNode().SetActive(false);
        if (m_uiController)
            m_uiController->ContinueGame();
        else if (OnContinue)
            OnContinue();
    });
}

// Only swaps the two boards; OnButtonCloseLoseBoard swaps them back, so the player can still
// choose to play on.
void UIPopUpContinue::OnButtonGiveUp() {
    m_services.sound.PlayButtonSound();
    if (m_boardContinue) m_boardContinue->SetActive(false);
    if (m_boardLose) m_boardLose->SetActive(true);
}

void UIPopUpContinue::OnButtonCloseLoseBoard() {
    m_services.sound.PlayButtonSound();
    if (m_boardLose) m_boardLose->SetActive(false);
    if (m_boardContinue) m_boardContinue->SetActive(true);
}

void UIPopUpContinue::OnButtonRestart() {
    m_services.sound.PlayButtonSound();
    // Lives are counted, not the unlimited window: with none left the refill dialog opens.
    if (m_services.profile.Life() <= 0) {
        // The board stays active under the refill dialog, and Update brings it back into view when
        // the dialog closes. The player then has to press Restart again.
        if (m_popups) m_popups->CreatePopupLifeRefill("life_empty");
        return;
    }
    m_services.ads.TesslyShowInterstitialAfterLevel(false);
    m_services.game.PlayGame("replay");
}

void UIPopUpContinue::OnButtonHome() {
    m_services.sound.PlayButtonSound();
    m_services.ads.TesslyShowInterstitialAfterLevel(false);
    m_services.loading.LoadScene(SceneID::MenuHome);
}

std::vector<std::string> UIPopUpContinue::ShownButtons() const {
    std::vector<std::string> out;
    CollectShown(GetNode(), out);
    return out;
}

}  // namespace Brivane::Tessly

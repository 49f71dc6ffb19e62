// The level controller: board start, win and loss, the result banner.
#include "level/MainGameController.h"

#include "board/MapController.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "framework/SceneID.h"
#include "level/LevelSession.h"

namespace Brivane::Tessly {

void MainGameController::Awake() {
    engine::Node& n = GetNode();
    if (engine::Node* board = n.Find("Board")) {
        m_mapController = board->GetBehaviour<MapController>();
        if (!m_mapController) m_mapController = &board->AddBehaviour<MapController>();
    }
    if (m_mapController) {
        m_mapController->SetGameController(this);
        m_mapController->SetContextProvider(&LevelSession::MakeBoardContext);
    }
    m_banner = n.Find("ResultBanner");
    auto bind = [&](const char* path, void (MainGameController::*handler)()) {
        if (engine::Node* b = n.Find(path); b && b->GetPointer())
            b->GetPointer()->onClick = [this, handler](const engine::PointerEvent&) { (this->*handler)(); };
    };
    bind("ResultBanner/Panel/BtnNext", &MainGameController::OnButtonNext);
    bind("ResultBanner/Panel/BtnRetry", &MainGameController::OnButtonRetry);
}

void MainGameController::Start() {
    if (engine::Node* label = GetNode().Find("TopBar/LevelLabel"); label && label->GetText())
        label->GetText()->text = "Level " + std::to_string(LevelSession::Level());
    std::string error;
    if (!m_mapController || !m_mapController->InitMap(&error)) {
        if (error.empty()) error = "the level screen has no board";
        LevelSession::SetLastError(error);
        engine::Log::Error("[MainGameController] the level cannot be played, back to the home screen: " +
                           error);
        GoHome();
        return;
    }
    LevelSession::SetLastError({});
}

void MainGameController::OnWinGame() {
    // The last tiles are still landing; the result comes a moment later.
    StartCoroutine([](MainGameController* self) -> engine::Task {
        co_await engine::Wait(TIME_WIN_DELAY);
        self->CurrentState = GameState::GameOver;
        self->ShowBanner(true);
        LevelSession::SetLevel(LevelSession::Level() + 1);
    }(this));
}

void MainGameController::OnLoseGame() {
    CurrentState = GameState::GameOver;
    ShowBanner(false);
}

void MainGameController::ShowBanner(bool won) {
    m_won = won;
    if (!m_banner) return;
    m_banner->SetActive(true);
    if (engine::Node* t = m_banner->Find("Panel/Title"); t && t->GetText())
        t->GetText()->text = won ? "Level complete!" : "Out of room";
    if (engine::Node* m = m_banner->Find("Panel/Message"); m && m->GetText())
        m->GetText()->text = won ? "Every tile matched." : "The holder is full.";
    if (engine::Node* b = m_banner->Find("Panel/BtnNext")) b->SetActive(won);
    if (engine::Node* b = m_banner->Find("Panel/BtnRetry")) b->SetActive(!won);
    if (won && GetEngine()) GetEngine()->GetAudio().PlayOneShot("event:/SFX/game_win");
}

void MainGameController::OnButtonNext() {
    if (GetEngine()) GetEngine()->Scenes().LoadScene(SceneID::MainGame);
}

void MainGameController::OnButtonRetry() {
    if (GetEngine()) GetEngine()->Scenes().LoadScene(SceneID::MainGame);
}

void MainGameController::GoHome() {
    engine::Engine* e = GetEngine();
    if (!e) return;
    if (e->Scenes().Has(SceneID::MenuHome))
        e->Scenes().LoadScene(SceneID::MenuHome);
    else if (e->Scenes().Has(SceneID::SplashScreen))
        e->Scenes().LoadScene(SceneID::SplashScreen);
}

}  // namespace Brivane::Tessly

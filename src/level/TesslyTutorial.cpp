// Tutorial pointer and booster tutorial popups.
#include "level/TesslyTutorial.h"

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "framework/UIPopUpManager.h"
#include "level/UIPopUpTutorialBooster.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

void TesslyTutorial::Awake() {
    m_handTut = GetNode().FindDeep("HandTut");
    if (m_handTut) m_handTut->SetActive(false);
}

void TesslyTutorial::OnDisable() {
    StopPointer();
}

bool TesslyTutorial::IsHandShowing() const {
    return m_handTut && m_handTut->ActiveSelf();
}

void TesslyTutorial::ShowTutorialGameplay(std::vector<engine::Node*> tiles) {
    std::erase(tiles, nullptr);
    if (tiles.empty() || !m_handTut || !GetEngine()) return;
    StopPointer();
    m_loopTask = StartCoroutine(PointerLoop(std::move(tiles)));
}

engine::Task TesslyTutorial::PointerLoop(std::vector<engine::Node*> tiles) {
    engine::Engine& e = *GetEngine();
    engine::Node& hand = *m_handTut;
    m_sequenceId = "tut_hand_" + std::to_string(++m_sequenceCount);
    std::size_t index = 0;
    hand.SetWorldPosition(tiles[0]->WorldPosition());
    hand.opacity = 0;
    hand.SetActive(true);
    // The ring breathes while the pointer shows.
    if (engine::Node* ring = hand.Find("Ring")) {
        ring->scale = {1, 1};
        engine::Tweens::Scale(e, *ring, 1.3f, 0.45f)
            .SetEase("InOutSine")
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetId(m_sequenceId);
    }
    for (;;) {
        engine::Tweens::MoveWorld(e, hand, tiles[index]->WorldPosition(), m_moveDuration)
            .SetEase("InOutQuad")
            .SetId(m_sequenceId);
        if (hand.opacity > 0.99f) {
            co_await engine::Wait(m_delayInterval);
        } else {
            co_await engine::Wait(m_moveDuration);
            engine::Tweens::Fade(e, hand, 1.0f, m_fadeDuration).SetId(m_sequenceId);
            co_await engine::Wait(m_delayInterval);
        }
        if (++index >= tiles.size()) {
            engine::Tweens::Fade(e, hand, 0.0f, m_fadeDuration).SetId(m_sequenceId);
            index = 0;
            co_await engine::Wait(m_delayInterval);
        }
        co_await engine::NextFrame();
    }
}

void TesslyTutorial::StopPointer() {
    engine::Engine* e = GetEngine();
    if (!e) return;
    if (!m_sequenceId.empty()) e->Tweens().KillById(m_sequenceId);
    if (m_loopTask) e->Tasks().Stop(m_loopTask);
    m_loopTask = 0;
}

void TesslyTutorial::DisableTutorialGameplay() {
    if (!IsHandShowing()) return;
    StopPointer();
    m_handTut->SetActive(false);
    ProfileManager::Instance().SetIsFinishTutGameplay(true);  // forced save
}

bool TesslyTutorial::IsMetRequirementTut(BoosterType type, int tileSelectedCount) {
    switch (type) {
        case BoosterType::Undo:
            return tileSelectedCount == TUT_UNDO_TILE_COUNT;
        case BoosterType::Pop:
            return tileSelectedCount == TUT_POP_TILE_COUNT;
        default:
            return true;
    }
}

void TesslyTutorial::ShowPopUpTutorialBooster(engine::Node* boosterPref, BoosterType type,
                                              int tileSelectedCount, std::function<void()> onClickBooster) {
    if (!IsMetRequirementTut(type, tileSelectedCount)) return;
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (!popups || !boosterPref) return;
    if (auto* popup = popups->CreatePopUp<UIPopUpTutorialBooster>(POPUP_PREFAB, PopUpAppearType::None, 0.4f,
                                                                  {0, 0}, true, false, true))
        popup->Setup(boosterPref, type, std::move(onClickBooster));
}

}  // namespace Brivane::Tessly

// Tutorial pointer and booster tutorial popups.
#include "level/TesslyTutorial.h"

#include <algorithm>

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/TweenManager.h"
#include "framework/UIPopUpManager.h"
#include "level/UIPopUpTutorialBooster.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

// Guides the player with a hand that loops over a list of tiles, and opens a booster's popup when
// the tile count suits it. Awake looks up the nodes, hides the hand and text and records the
// picture's resting offset, which the taps and ResetHandPose depend on. ShowTutorialGameplay then
// starts PointerLoop as a coroutine, which adds moves, fades and taps under one shared tween id.
// StopPointer uses that id and the task id to end everything, whether for a restart, for the end
// of the tutorial or when the behaviour is disabled.
void TesslyTutorial::Awake() {
    m_txtTutorial = GetNode().FindDeep("TxtTutorial");
    if (m_txtTutorial) m_txtTutorial->SetActive(false);
    m_handTut = GetNode().FindDeep("HandTut");
    if (!m_handTut) return;
    m_handTut->SetActive(false);
    m_handArt = m_handTut->Find("Hand");
    m_ring = m_handTut->Find("Ring");
    if (m_handArt) m_handRest = m_handArt->position;
}

void TesslyTutorial::OnDisable() {
    StopPointer();
}

// Looks at the active flag and not the opacity, so it stays true in the gap between rounds when
// the hand is faded out. DisableTutorialGameplay relies on this to end the tutorial in that gap
// too.
bool TesslyTutorial::IsHandShowing() const {
    return m_handTut && m_handTut->ActiveSelf();
}

bool TesslyTutorial::IsTextShowing() const {
    return m_txtTutorial && m_txtTutorial->ActiveSelf() && m_txtTutorial->opacity > 0;
}

void TesslyTutorial::ShowTutorialGameplay(std::vector<engine::Node*> tiles) {
    // PointerLoop reads tiles[0] and dereferences each entry unchecked, so nulls are dropped here
    // and an empty list ends the call below.
    std::erase(tiles, nullptr);
    if (tiles.empty() || !m_handTut || !GetEngine()) return;
    // A loop already running must end first, or two coroutines would move the same hand.
    StopPointer();
    m_loopTask = StartCoroutine(PointerLoop(std::move(tiles)));
    if (m_txtTutorial) {
        m_txtTutorial->opacity = 0;
        m_txtTutorial->SetActive(true);
        engine::Tweens::Fade(*GetEngine(), *m_txtTutorial, 1.0f, m_fadeDuration);
    }
}

engine::Task TesslyTutorial::PointerLoop(std::vector<engine::Node*> tiles) {
    engine::Engine& e = *GetEngine();
    engine::Node& hand = *m_handTut;
    // Each run gets its own id. It is set before the first tween, because StopPointer can only
    // kill what carries the current id.
    m_sequenceId = "tut_hand_" + std::to_string(++m_sequenceCount);
    std::size_t index = 0;
    hand.SetWorldPosition(tiles[0]->WorldPosition());
    // Starting invisible sends the first pass through the fade-in branch below, so the hand
    // appears only once it has reached the tile.
    hand.opacity = 0;
    ResetHandPose();
    hand.SetActive(true);
    for (;;) {
        engine::Tweens::MoveWorld(e, hand, tiles[index]->WorldPosition(), m_moveDuration)
            .SetEase("InOutQuad")
            .SetId(m_sequenceId);
        // A visible hand taps after its move: with the default timings the delay is 0.5 s and the
        // window 1.1 - 0.5 = 0.6 s, room for one tap of 0.32 s. A hidden hand first waits out the
        // move, then fades in for 0.25 s, which leaves 0.85 s and room for two taps.
        if (hand.opacity > 0.99f) {
            Tap(m_moveDuration, m_delayInterval - m_moveDuration);
            co_await engine::Wait(m_delayInterval);
        } else {
            co_await engine::Wait(m_moveDuration);
            engine::Tweens::Fade(e, hand, 1.0f, m_fadeDuration).SetId(m_sequenceId);
            Tap(m_fadeDuration, m_delayInterval - m_fadeDuration);
            co_await engine::Wait(m_delayInterval);
        }
        // After the last tile the hand fades out and the index returns to 0. The wait outlasts the
        // fade, so the next pass finds a hidden hand and moves it back to the first tile unseen.
        if (++index >= tiles.size()) {
            engine::Tweens::Fade(e, hand, 0.0f, m_fadeDuration).SetId(m_sequenceId);
            index = 0;
            co_await engine::Wait(m_delayInterval);
        }
        co_await engine::NextFrame();
    }
}

void TesslyTutorial::Tap(float delay, float window) {
    engine::Engine* e = GetEngine();
    if (!e || !m_handArt) return;
    const float period = TAP_PRESS + TAP_LIFT + TAP_REST;
    // The division is cut down to whole taps, and a window shorter than one tap still gives one.
    const int taps = std::max(1, static_cast<int>(window / period));
    engine::Node& art = *m_handArt;
    engine::Sequence tap = e->Tweens().CreateSequence(&art);
    tap.AppendInterval(std::max(0.0f, delay));
    for (int i = 0; i < taps; ++i) {
        // The fingertip is the picture's pivot, so the press shrinks the hand onto the spot.
        tap.Append(engine::Tweens::Move(*e, art, {0, 0}, TAP_PRESS).SetEase("OutQuad"));
        tap.Join(engine::Tweens::Scale(*e, art, TAP_PRESS_SCALE, TAP_PRESS).SetEase("OutQuad"));
        // The ripple fires when the press has ended and before the lift begins, so the ring
        // spreads as the fingertip touches the spot.
        tap.AppendCallback([this] { Ripple(); });
        tap.Append(engine::Tweens::Move(*e, art, m_handRest, TAP_LIFT).SetEase("InOutSine"));
        tap.Join(engine::Tweens::Scale(*e, art, 1.0f, TAP_LIFT).SetEase("InOutSine"));
        tap.AppendInterval(TAP_REST);
    }
    // Sharing the loop's id lets StopPointer cancel a tap that is still waiting or half done.
    tap.SetId(m_sequenceId);
}

void TesslyTutorial::Ripple() {
    engine::Engine* e = GetEngine();
    if (!e || !m_ring) return;
    m_ring->scale = {0.45f, 0.45f};
    m_ring->opacity = 0.9f;
    engine::Tweens::Scale(*e, *m_ring, 1.2f, 0.4f).SetEase("OutQuad").SetId(m_sequenceId);
    engine::Tweens::Fade(*e, *m_ring, 0.0f, 0.4f).SetEase("InQuad").SetId(m_sequenceId);
}

void TesslyTutorial::ResetHandPose() {
    if (m_handArt) {
        m_handArt->position = m_handRest;
        m_handArt->scale = {1, 1};
    }
    if (m_ring) m_ring->opacity = 0;
}

// Ends the tweens and the coroutine, then restores the pose, since a tap may be cut off mid-press.
// The hand's active flag and opacity are left alone; DisableTutorialGameplay hides it afterwards.
void TesslyTutorial::StopPointer() {
    engine::Engine* e = GetEngine();
    if (!e) return;
    if (!m_sequenceId.empty()) e->Tweens().KillById(m_sequenceId);
    if (m_loopTask) e->Tasks().Stop(m_loopTask);
    m_loopTask = 0;
    ResetHandPose();
}

void TesslyTutorial::DisableTutorialGameplay() {
    if (!IsHandShowing()) return;
    StopPointer();
    m_handTut->SetActive(false);
    // The callback captures the text node itself, not this behaviour, and switches it off only
    // after the fade has finished.
    if (engine::Engine* e = GetEngine(); e && m_txtTutorial)
        engine::Tweens::Fade(*e, *m_txtTutorial, 0.0f, m_fadeDuration).OnComplete([t = m_txtTutorial] {
            t->SetActive(false);
        });
    m_profile.SetIsFinishTutGameplay(true);  // forced save
}

// Undo and Pop need an exact count: one selected tile suits Undo, three suit Pop, and two suit
// neither. The other boosters pass at any count.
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
                                              int tileSelectedCount, std::function<void()> onClickBooster,
                                              float delay) {
    if (!IsMetRequirementTut(type, tileSelectedCount)) return;
    if (!m_popups || !boosterPref) return;
    // Copied to a local so that the set-up lambda captures the pointer by value and not this
    // behaviour.
    UILoadingSceneController* curtain = m_curtain;
    if (auto* popup = m_popups->CreatePopUpWith<UIPopUpTutorialBooster>(
            POPUP_PREFAB, PopUpAppearType::None, 0.4f,
            [curtain](engine::Node& n) { n.AddBehaviour<UIPopUpTutorialBooster>(curtain); }, {0, 0}, true,
            false, true))
        popup->Setup(boosterPref, type, std::move(onClickBooster), delay);
}

}  // namespace Brivane::Tessly

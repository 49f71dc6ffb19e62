// Booster tutorial popup.
#include "level/UIPopUpTutorialBooster.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineCore.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"
#include "framework/UILoadingSceneController.h"
#include "level/BoosterUse.h"
#include "level/UIButtonBooster.h"

namespace Brivane::Tessly {

// Points at one booster button and lets the player press a copy of it. Setup stores the button and
// the caller's action, drops an earlier copy and starts Show, which waits for the delay, the
// curtain and the button to settle before placing panel, light and copy. TapHand then loops the
// hand over the copy. A press on the copy goes through OnUseBooster, which forwards it to the real
// button, runs the caller's action and closes. At most one copy is kept, in m_copy, which also
// tells whether the popup is pointing.
void UIPopUpTutorialBooster::Awake() {
    UIPopUp::Awake();
    m_objInstruction = FindPart("Instruction");
    m_txtDescription = FindPart("TxtDescription");
    m_objFocus = FindPart("Focus");
    m_hand = FindPart("Hand");
    if (m_hand) m_handRest = m_hand->position;
    if (m_objInstruction) m_objInstruction->SetActive(false);
    if (m_objFocus) m_objFocus->SetActive(false);
    if (m_hand) m_hand->SetActive(false);
}

void UIPopUpTutorialBooster::OnDisable() {
    if (m_objInstruction) m_objInstruction->SetActive(false);
    if (m_objFocus) m_objFocus->SetActive(false);
    if (m_hand) {
        // The tap loops without end, so it has to be killed here or it would keep moving a hidden
        // hand.
        if (engine::Engine* e = GetEngine()) e->Tweens().Kill(m_hand);
        m_hand->SetActive(false);
    }
}

void UIPopUpTutorialBooster::Setup(engine::Node* boosterPref, BoosterType boosterType,
                                   std::function<void()> onClickBooster, float delay) {
    m_boosterPref = boosterPref;
    m_onClickBooster = std::move(onClickBooster);
    if (m_txtDescription && m_txtDescription->GetText()) {
        engine::Text& t = *m_txtDescription->GetText();
        t.term = GetBoosterInfo(boosterType).TutorialTerm;
        t.text.clear();
    }
    // Stops an earlier Show that may still be waiting, which would otherwise go on to point at the
    // previous button.
    StopAllCoroutines();
    if (m_copy) {
        m_copy->Destroy();
        m_copy = nullptr;
    }
    StartCoroutine(Show(boosterPref, boosterType, delay));
}

engine::Task UIPopUpTutorialBooster::Show(engine::Node* boosterPref, BoosterType boosterType, float delay) {
    co_await engine::Wait(delay);
    // Nothing is explained behind a closed or moving curtain.
    co_await engine::WaitUntil([curtain = m_curtain] { return !curtain || curtain->StateName() == "open"; });
    // The button can be destroyed during a wait, so it is checked again after the waits, before
    // its position is read.
    if (!boosterPref || !boosterPref->IsLive()) co_return;
    // The bar may still be sliding in: point where the button comes to rest.
    for (int frame = 0; frame < 180; ++frame) {
        const engine::Vec2 before = boosterPref->WorldPosition();
        co_await engine::NextFrame();
        if (!boosterPref->IsLive()) co_return;
        const engine::Vec2 now = boosterPref->WorldPosition();
        // Settled means less than half a unit of movement on both axes within a frame: from x 100
        // to 100.3 ends the wait, from 100 to 102 goes on. After 180 frames the current position
        // is taken anyway.
        if (std::abs(now.x - before.x) < 0.5f && std::abs(now.y - before.y) < 0.5f) break;
    }
    const engine::Vec2 at = boosterPref->WorldPosition();
    if (m_objInstruction) {
        m_objInstruction->SetActive(true);
        m_objInstruction->SetWorldPosition(at + m_intructionOffset);
        // The panel stays on the canvas however far to the side the button sits.
        const float half = m_objInstruction->RectSize().x / 2;
        if (engine::Engine* e = GetEngine()) {
            const float edge = e->CanvasSize().x / 2 - 20;
            engine::Vec2 p = m_objInstruction->WorldPosition();
            // On a canvas 1080 wide the edge is 520; a panel 600 wide has a half of 300, so its
            // centre stays within -220 to 220, and a button at 400 gets its panel at 220. The
            // panel must be at least 40 narrower than the canvas, as std::clamp needs its lower
            // bound not above the upper.
            p.x = std::clamp(p.x, -edge + half, edge - half);
            m_objInstruction->SetWorldPosition(p);
        }
        // Done after the clamp, so the arrow still points at the button when the panel was pushed
        // aside; its height is kept.
        if (engine::Node* arrow = m_objInstruction->Find("Arrow")) {
            engine::Vec2 a = arrow->WorldPosition();
            arrow->SetWorldPosition({at.x, a.y});
        }
    }
    if (m_objFocus) {
        m_objFocus->SetActive(true);
        m_objFocus->SetWorldPosition(at);
    }
    if (m_copy) {
        m_copy->Destroy();
        m_copy = nullptr;
    }
    engine::Engine* e = GetEngine();
    // The copy joins the light's parent, or the popup itself when there is none.
    engine::Node* layer = m_objFocus && m_objFocus->Parent() ? m_objFocus->Parent() : &GetNode();
    if (!e) co_return;
    const UIButtonBooster* real = boosterPref->GetBehaviour<UIButtonBooster>();
    if (!real) co_return;
    std::unique_ptr<engine::Node> copy = e->Res().Instantiate(UIButtonBooster::BUTTON_PREFAB);
    if (!copy) co_return;
    copy->SetName("BoosterCopy");
    copy->AddBehaviour<UIButtonBooster>(real->Services(), boosterType);
    // The layer takes ownership of the copy; m_copy is only a pointer to it and must be cleared
    // whenever the copy is destroyed.
    engine::Node& node = layer->AddChild(std::move(copy));
    node.SetWorldPosition(at);
    node.scale = {1, 1};
    if (engine::PointerReceiver* p = node.GetPointer()) {
        p->handler = "OnUseBooster";
        p->onClick = [this](const engine::PointerEvent&) { OnUseBooster(); };
    }
    if (auto* b = node.GetBehaviour<UIButtonBooster>()) b->DisplayBooster();
    m_copy = &node;
    TapHand();
}

void UIPopUpTutorialBooster::TapHand() {
    engine::Engine* e = GetEngine();
    if (!e || !m_hand || !m_objFocus) return;
    // The hand sits over the copy, its fingertip on the button, and taps it until the
    // player does; its layout position is the fingertip's offset from the button's centre.
    m_hand->SetAsLastSibling();
    m_hand->SetWorldPosition(m_objFocus->WorldPosition() + m_handRest);
    m_hand->scale = {1, 1};
    // Read back after the world placement, because the moves below work on the position within the
    // parent.
    const engine::Vec2 rest = m_hand->position;
    engine::Sequence tap = e->Tweens().CreateSequence(m_hand);
    tap.Append(engine::Tweens::Move(*e, *m_hand, rest + engine::Vec2{-14, 14}, 0.22f).SetEase("OutQuad"));
    // Join runs the shrink alongside the move. A full tap takes 0.22 down, 0.3 back and a 0.45
    // pause, 0.97 seconds in all.
    tap.Join(engine::Tweens::Scale(*e, *m_hand, 0.9f, 0.22f).SetEase("OutQuad"));
    tap.Append(engine::Tweens::Move(*e, *m_hand, rest, 0.3f).SetEase("InOutSine"));
    tap.Join(engine::Tweens::Scale(*e, *m_hand, 1.0f, 0.3f).SetEase("InOutSine"));
    tap.AppendInterval(0.45f);
    tap.SetLoops(-1);
    m_hand->SetActive(true);
}

void UIPopUpTutorialBooster::OnUseBooster() {
    // The real button's own press (its price and advertisement rules).
    if (m_boosterPref && m_boosterPref->IsLive())
        if (engine::PointerReceiver* p = m_boosterPref->GetPointer(); p && p->onClick)
            p->onClick(engine::PointerEvent{m_boosterPref->WorldPosition(), m_boosterPref});
    // Runs even when the real button is gone, and before closing, so the action finds the popup
    // still open.
    if (m_onClickBooster) m_onClickBooster();
    ClosePopUp(true, false);
}

}  // namespace Brivane::Tessly

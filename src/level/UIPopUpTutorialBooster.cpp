// Booster tutorial popup.
#include "level/UIPopUpTutorialBooster.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "level/BoosterUse.h"
#include "level/UIButtonBooster.h"

namespace Brivane::Tessly {

void UIPopUpTutorialBooster::Awake() {
    UIPopUp::Awake();
    m_objInstruction = FindPart("Instruction");
    m_txtDescription = FindPart("TxtDescription");
    m_objFocus = FindPart("Focus");
    if (m_objInstruction) m_objInstruction->SetActive(false);
    if (m_objFocus) m_objFocus->SetActive(false);
}

void UIPopUpTutorialBooster::OnDisable() {
    if (m_objInstruction) m_objInstruction->SetActive(false);
    if (m_objFocus) m_objFocus->SetActive(false);
}

void UIPopUpTutorialBooster::Setup(engine::Node* boosterPref, BoosterType boosterType,
                                   std::function<void()> onClickBooster) {
    m_boosterPref = boosterPref;
    m_onClickBooster = std::move(onClickBooster);
    if (m_txtDescription && m_txtDescription->GetText()) {
        engine::Text& t = *m_txtDescription->GetText();
        t.term = GetBoosterInfo(boosterType).TutorialTerm;
        t.text.clear();
    }
    StopAllCoroutines();
    StartCoroutine(Show(boosterPref, boosterType));
}

engine::Task UIPopUpTutorialBooster::Show(engine::Node* boosterPref, BoosterType boosterType) {
    co_await engine::Wait(TIME_SHOW_DELAY);
    if (!boosterPref || !boosterPref->IsLive()) co_return;
    const engine::Vec2 at = boosterPref->WorldPosition();
    if (m_objInstruction) {
        m_objInstruction->SetActive(true);
        m_objInstruction->SetWorldPosition(at + m_intructionOffset);
        // The panel stays on the canvas however far to the side the button sits.
        const float half = m_objInstruction->RectSize().x / 2;
        if (engine::Engine* e = GetEngine()) {
            const float edge = e->CanvasSize().x / 2 - 20;
            engine::Vec2 p = m_objInstruction->WorldPosition();
            p.x = std::clamp(p.x, -edge + half, edge - half);
            m_objInstruction->SetWorldPosition(p);
        }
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
    engine::Node* layer = m_objFocus && m_objFocus->Parent() ? m_objFocus->Parent() : &GetNode();
    if (!e) co_return;
    std::unique_ptr<engine::Node> copy = e->Res().Instantiate(UIButtonBooster::BUTTON_PREFAB);
    if (!copy) co_return;
    copy->SetName("BoosterCopy");
    copy->AddBehaviour<UIButtonBooster>(boosterType);
    engine::Node& node = layer->AddChild(std::move(copy));
    node.SetWorldPosition(at);
    node.scale = {1, 1};
    if (engine::PointerReceiver* p = node.GetPointer()) {
        p->handler = "OnUseBooster";
        p->onClick = [this](const engine::PointerEvent&) { OnUseBooster(); };
    }
    if (auto* b = node.GetBehaviour<UIButtonBooster>()) b->DisplayBooster();
    m_copy = &node;
}

void UIPopUpTutorialBooster::OnUseBooster() {
    // The real button's own press (its price and advertisement rules).
    if (m_boosterPref && m_boosterPref->IsLive())
        if (engine::PointerReceiver* p = m_boosterPref->GetPointer(); p && p->onClick)
            p->onClick(engine::PointerEvent{m_boosterPref->WorldPosition(), m_boosterPref});
    if (m_onClickBooster) m_onClickBooster();
    ClosePopUp(true, false);
}

}  // namespace Brivane::Tessly

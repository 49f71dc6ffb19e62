// An upgrade button over a decorate item.
#include "home/UIDecorateButtonUpgrade.h"

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/task/Task.h"
#include "framework/Common.h"
#include "framework/SoundManager.h"
#include "home/DecorateHomeItem.h"
#include "home/UIBoardDecorateController.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

void UIDecorateButtonUpgrade::Awake() {
    if (auto* p = GetNode().GetPointer()) p->onClick = [this](const engine::PointerEvent&) { OnButtonBuy(); };
}

// Keeps plain pointers, so the board and the item must outlive the button or be replaced by
// another SetUp. A null item hides the button.
void UIDecorateButtonUpgrade::SetUp(UIBoardDecorateController* board, DecorateHomeItem* item) {
    m_board = board;
    m_item = item;
    UpdateView();
}

void UIDecorateButtonUpgrade::UpdateView() {
    if (!m_item || !m_item->ItemData) {
        GetNode().SetActive(false);
        return;
    }
    m_currentLevel = m_profile.DecorateLevelItem(m_item->ID);
    // Levels 0, 1 and 2 still have a next one to buy; at 3 the button goes away.
    if (m_currentLevel > 2) {
        GetNode().SetActive(false);
        return;
    }
    GetNode().SetActive(true);
    // At level 1 this looks up the data of level 2; when there is none the label reads "x0".
    const DecorateItemLevelData* next = m_item->ItemData->LevelData(m_currentLevel + 1);
    if (engine::Node* price = GetNode().FindDeep("TxtPrice"))
        if (auto* t = price->GetText()) t->text = Common::Format(FORMAT_PRICE, next ? next->Price : 0);
}

void UIDecorateButtonUpgrade::OnButtonBuy() {
    m_sound.PlayButtonSound();
    if (!m_board || !m_item || !m_item->ItemData) return;
    // BuyItem decides whether the purchase goes through; on a refusal the button stays as it is.
    if (m_board->BuyItem(*m_item, m_currentLevel + 1)) StartCoroutine(AnimBought());
}

engine::Task UIDecorateButtonUpgrade::AnimBought() {
    engine::Engine* e = GetEngine();
    engine::Node& n = GetNode();
    // Clicks stay off until UpdateView has read the new level, as m_currentLevel still holds the
    // old one and a second click would ask for the same level again.
    if (auto* p = n.GetPointer()) p->interactable = false;
    if (e) co_await engine::WaitForTween(engine::Tweens::Scale(*e, n, 0.0f, 0.3f).SetEase("InBack"));
    co_await engine::Wait(1.0);  // back with the next price once the item's moment is over
    n.scale = {0, 0};
    if (auto* p = n.GetPointer()) p->interactable = true;
    UpdateView();
    // UpdateView may just have hidden the button at the top level. It then gets its full scale
    // back without a tween, so it is not left at zero size if shown later.
    if (e && n.ActiveSelf())
        engine::Tweens::Scale(*e, n, 1.0f, 0.3f).SetEase("OutBack");
    else
        n.scale = {1, 1};
}

}  // namespace Brivane::Tessly

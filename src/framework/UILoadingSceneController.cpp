// The curtain.
#include "framework/UILoadingSceneController.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/TweenManager.h"

namespace Brivane {

// Builds the curtain hidden, then runs it through four states held in two flags: m_isLoading
// (closing or closed) and m_moving (an animation is running). LoadScene starts Close, which hands
// over to the scene manager once the screen is covered; CloseLoadingScene starts Open, which
// uncovers it. OnCreated must come first, since the other methods use its nodes unchecked.
void UILoadingSceneController::OnCreated() {
    engine::Node& self = GetNode();
    self.Stretch();
    m_objCanvas = &self.CreateChild("Canvas");
    m_objCanvas->Stretch();
    // Blocks every pointer while the curtain is up.
    auto& blocker = m_objCanvas->AddImage();
    blocker.color = engine::Color::Clear();
    engine::Node& rig = m_objCanvas->CreateChild("Curtain");
    rig.size = {1080, 1920};
    m_animLoading = &rig.AddBehaviour<engine::SkeletonAnimation>("Animations/curtain");
    // Unscaled like the WaitRealtime pauses in Close and Open, so that animation and waits stay in
    // step.
    m_animLoading->SetUnscaled(true);

    m_objProcessBar = &m_objCanvas->CreateChild("ProcessBar");
    m_objProcessBar->anchorMin = m_objProcessBar->anchorMax = {0.5f, 0};
    m_objProcessBar->position = {0, 300};
    m_objProcessBar->size = {640, 44};
    auto& bg = m_objProcessBar->AddImage();
    bg.texture = "Textures/UI/bar_bg";
    bg.sliced = true;
    bg.slice = {22, 22, 22, 22};
    m_imgProcessBar = &m_objProcessBar->CreateChild("Fill");
    m_imgProcessBar->Stretch({6, 6}, {6, 6});
    auto& fill = m_imgProcessBar->AddImage();
    fill.texture = "Textures/UI/bar_fill";
    fill.fill = engine::Image::Fill::Horizontal;
    fill.fillAmount = 0;
    m_objProcessBar->SetActive(false);
    m_objCanvas->SetActive(false);
}

std::string UILoadingSceneController::StateName() const {
    if (m_isLoading) return m_moving ? "closing" : "closed";
    return m_moving ? "opening" : "open";
}

void UILoadingSceneController::LoadScene(int sceneIndex, BVSceneManager::Action loadingAction,
                                         bool loadAsync) {
    if (m_isLoading) return;
    m_isLoading = true;
    // Ends an Open still under way; its tail would otherwise clear m_moving in the middle of the
    // new closing.
    StopAllCoroutines();
    GetNode().SetAsLastSibling();
    // An interrupted Open may already have let taps through.
    m_objCanvas->blocksRaycasts = true;
    m_objCanvas->SetActive(true);
    StartCoroutine(Close(sceneIndex, std::move(loadingAction), loadAsync));
}

engine::Task UILoadingSceneController::Close(int sceneIndex, BVSceneManager::Action action, bool loadAsync) {
    m_moving = true;
    m_animLoading->SetAnimation(ANIM_CLOSE, false);
    co_await engine::WaitRealtime(TIME_CLOSE);
    // Cleared before the load starts, because CloseLoadingScene does nothing while m_moving is
    // set.
    m_moving = false;
    m_scenes.LoadScene(sceneIndex, std::move(action), loadAsync);
}

void UILoadingSceneController::CloseLoadingScene() {
    // A call made while the curtain is still closing is dropped, not queued.
    if (!m_isLoading || m_moving) return;
    m_isLoading = false;
    m_objProcessBar->SetActive(false);
    StartCoroutine(Open());
}

engine::Task UILoadingSceneController::Open() {
    m_moving = true;
    m_animLoading->SetAnimation(ANIM_OPEN, false);
    // Once the halves have slid half way, the screen behind takes taps: the player need not
    // wait for the curtain's last stretch.
    co_await engine::WaitRealtime(TIME_OPEN_INPUT);
    if (!m_isLoading) m_objCanvas->blocksRaycasts = false;
    // The rest of the opening: 1.37 - 0.9 = 0.47 seconds.
    co_await engine::WaitRealtime(TIME_OPEN - TIME_OPEN_INPUT);
    m_moving = false;
    if (!m_isLoading) m_objCanvas->SetActive(false);
    // Ready for the next closing; the inactive canvas blocks nothing meanwhile.
    m_objCanvas->blocksRaycasts = true;
}

void UILoadingSceneController::DisplayLoadingProcess() {
    m_objProcessBar->SetActive(true);
    m_imgProcessBar->GetImage()->fillAmount = 0;
}

void UILoadingSceneController::UpdateProcessBar(float percent) {
    engine::Engine* e = GetEngine();
    if (!e) return;
    // Removes the previous fill tween so that two do not drive the bar at once.
    e->Tweens().Kill(m_imgProcessBar);
    // percent is a fraction: 0.5 fills half the bar, and anything above 1 counts as full.
    engine::Tweens::FillAmount(*e, *m_imgProcessBar, std::clamp(percent, 0.0f, 1.0f), 0.2f).SetUpdate(true);
}

}  // namespace Brivane

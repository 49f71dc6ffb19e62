// Fade-in of effect groups.
#include "framework/UIFxFading.h"

#include "engine/scene/NodeTweens.h"

namespace Brivane {

// StartFadeIn hides the nodes at once, then a coroutine waits and starts every fade together. Null
// entries are skipped; without an engine the nodes stay transparent.
void UIFxFading::ResetAlpha() {
    for (engine::Node* n : m_fxCanvasGroups)
        if (n) n->opacity = 0;
}

void UIFxFading::StartFadeIn() {
    ResetAlpha();
    if (GetEngine()) StartCoroutine(FadeIn());
}

engine::Task UIFxFading::FadeIn() {
    co_await engine::Wait(kDelay);
    engine::Engine& e = *GetEngine();
    for (engine::Node* n : m_fxCanvasGroups)
        if (n) engine::Tweens::Fade(e, *n, 1.0f, kFadeTime);
}

}  // namespace Brivane

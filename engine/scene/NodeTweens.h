// Tweens on node properties: move, scale, size, rotate, fade, colour, fill amount — each
// keyed to its node, so destroying the node cancels them.
//
//   Tweens::Move(engine, node, {0, 200}, 0.3f).SetEase("OutQuad");
//   co_await Tweens::Scale(engine, node, {1.2f, 1.2f}, 0.1f);  // waits for its end
#pragma once
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/task/Task.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/WaitTween.h"

namespace engine::Tweens {

// Local position (the anchored offset).
inline TweenHandle Move(Engine& e, Node& n, Vec2 to, float duration) {
    Node* p = &n;
    return e.Tweens().To<Vec2>(
        p, [p] { return p->position; }, [p](Vec2 v) { p->position = v; }, to, duration);
}
// World position, converted through the parent each frame.
inline TweenHandle MoveWorld(Engine& e, Node& n, Vec2 to, float duration) {
    Node* p = &n;
    return e.Tweens().To<Vec2>(
        p, [p] { return p->WorldPosition(); }, [p](Vec2 v) { p->SetWorldPosition(v); }, to, duration);
}
inline TweenHandle Scale(Engine& e, Node& n, Vec2 to, float duration) {
    Node* p = &n;
    return e.Tweens().To<Vec2>(
        p, [p] { return p->scale; }, [p](Vec2 v) { p->scale = v; }, to, duration);
}
inline TweenHandle Scale(Engine& e, Node& n, float to, float duration) {
    return Scale(e, n, Vec2{to, to}, duration);
}
// The node's rect size (a nine-sliced panel keeps its corners while it grows).
inline TweenHandle Size(Engine& e, Node& n, Vec2 to, float duration) {
    Node* p = &n;
    return e.Tweens().To<Vec2>(
        p, [p] { return p->size; }, [p](Vec2 v) { p->size = v; }, to, duration);
}
inline TweenHandle Rotate(Engine& e, Node& n, float to, float duration) {
    Node* p = &n;
    return e.Tweens().To<float>(
        p, [p] { return p->rotation; }, [p](float v) { p->rotation = v; }, to, duration);
}
// Node opacity (multiplies down the tree).
inline TweenHandle Fade(Engine& e, Node& n, float to, float duration) {
    Node* p = &n;
    return e.Tweens().To<float>(
        p, [p] { return p->opacity; }, [p](float v) { p->opacity = v; }, to, duration);
}
// Image colour (and its alpha).
inline TweenHandle Color(Engine& e, Node& n, engine::Color to, float duration) {
    Node* p = &n;
    p->AddImage();
    return e.Tweens().To<engine::Color>(
        p, [p] { return p->GetImage() ? p->GetImage()->color : engine::Color{}; },
        [p](engine::Color c) {
            if (p->GetImage()) p->GetImage()->color = c;
        },
        to, duration);
}
inline TweenHandle FadeImage(Engine& e, Node& n, float alpha, float duration) {
    Node* p = &n;
    p->AddImage();
    return e.Tweens().To<float>(
        p, [p] { return p->GetImage() ? p->GetImage()->color.a : 0.0f; },
        [p](float a) {
            if (p->GetImage()) p->GetImage()->color.a = a;
        },
        alpha, duration);
}
inline TweenHandle FillAmount(Engine& e, Node& n, float to, float duration) {
    Node* p = &n;
    p->AddImage();
    return e.Tweens().To<float>(
        p, [p] { return p->GetImage() ? p->GetImage()->fillAmount : 0.0f; },
        [p](float v) {
            if (p->GetImage()) p->GetImage()->fillAmount = v;
        },
        to, duration);
}
inline TweenHandle PunchScale(Engine& e, Node& n, Vec2 punch, float duration, int vibrato = 10,
                              float elasticity = 1) {
    Node* p = &n;
    return e.Tweens().Punch<Vec2>(
        p, [p] { return p->scale; }, [p](Vec2 v) { p->scale = v; }, punch, duration, vibrato, elasticity);
}
inline TweenHandle ShakePosition(Engine& e, Node& n, float duration, Vec2 strength, int vibrato = 10) {
    Node* p = &n;
    return e.Tweens().Shake<Vec2>(
        p, [p] { return p->position; }, [p](Vec2 v) { p->position = v; }, duration, strength, vibrato);
}
// Moves along points through the parent's space (Catmull-Rom by default).
inline TweenHandle Path(Engine& e, Node& n, const std::vector<Vec2>& points, float duration,
                        PathType type = PathType::CatmullRom) {
    Node* p = &n;
    return e.Tweens().Path<Vec2>(
        p, [p] { return p->position; }, [p](Vec2 v) { p->position = v; }, points, duration, type);
}

}  // namespace engine::Tweens

// The home screens' small companions.
#include "home/HomeWidgets.h"

#include <algorithm>
#include <cmath>

#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "framework/SoundManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

// These pieces give small parts of the home screens their look and motion. Most find named
// children under a node and switch, scale or move them, and a child that is missing is skipped.
// UIItemCoin and UIParticleScaler instead set their own node's scale, the coin on each Update and
// the scaler once per OnEnable. The free functions serve the play buttons of both home tabs.
void UIHomeButtonTab::ActiveButton() {
    Show(true);
}
void UIHomeButtonTab::DeativeButton() {
    Show(false);
}

void UIHomeButtonTab::Show(bool active) {
    m_active = active;
    if (engine::Node* on = GetNode().Find("Active")) on->SetActive(active);
    if (engine::Node* off = GetNode().Find("Inactive")) off->SetActive(!active);
    // The chosen tab stands a little taller.
    if (engine::Node* icon = GetNode().Find("Icon")) {
        icon->scale = active ? engine::Vec2{1.15f, 1.15f} : engine::Vec2{1, 1};
        icon->position.y = active ? 26.0f : 10.0f;
    }
    if (engine::Node* label = GetNode().Find("Label")) label->SetActive(active);
}

void UIButtonChangeSprite::Show(bool active) {
    if (engine::Node* mark = GetNode().Find("Selected")) mark->SetActive(active);
}

void UITopItem::HitItem() {
    // The hit is counted before the engine check, so HitCount() also grows when nothing can be
    // animated.
    ++m_hits;
    engine::Engine* e = GetEngine();
    if (!e) return;
    engine::Node& n = GetNode();
    if (engine::Node* fx = n.Find("Fx")) {
        fx->SetActive(true);
        fx->scale = {0.6f, 0.6f};
        fx->opacity = 1;
        engine::Tweens::Scale(*e, *fx, 1.4f, 0.3f).SetEase("OutQuad");
        engine::Tweens::Fade(*e, *fx, 0.0f, 0.3f).SetEase("InQuad");
    }
    m_sound.PlaySound(SoundManager::ITEM_CLICK);
    // Tweens still running on this node are stopped first, or a quick second hit would leave two
    // sequences writing the same scale.
    e->Tweens().Kill(&n);
    auto seq = e->Tweens().CreateSequence(&n);
    seq.Append(engine::Tweens::Scale(*e, n, m_scaleDown, m_durationDown).SetEase("OutQuad"));
    seq.Append(engine::Tweens::Scale(*e, n, m_scaleUp, m_durationUp).SetEase("OutBack"));
}

void UIItemCoin::OnEnable() {
    m_phase = 0;
}

void UIItemCoin::Update(float dt) {
    // A coin seen edge-on: the width follows a cosine.
    m_phase += dt * m_speed * 6.0f;
    // The floor of 0.25 keeps the coin from vanishing edge-on: with a height of 1 and a cosine of
    // 0 the width is 0.25, and with a cosine of -1 it is 1, not mirrored.
    GetNode().scale.x = std::max(0.25f, std::fabs(std::cos(m_phase))) * std::fabs(GetNode().scale.y);
}

float ScreenTallness(const engine::Engine& engine) {
    const engine::Vec2 s = engine.ScreenSize();
    if (s.x <= 0) return 1;
    return (s.y * 9.0f) / (s.x * 16.0f);
}

void UIParticleScaler::OnEnable() {
    engine::Engine* e = GetEngine();
    const float m = e ? ScreenTallness(*e) : 1.0f;
    // A 1080×2400 screen has a tallness of 1.25, so a base size of 1 becomes 0.8. Wider screens
    // fall below 1 and are held at 1, so the effect is not enlarged.
    const float size = m_baseSize / std::max(1.0f, m);
    GetNode().scale = {size, size};
}

void ApplyPlayButtonLook(engine::Node& playButton, LevelDifficulty difficulty) {
    const char* looks[] = {"Normal", "Hard", "SuperHard"};
    // A difficulty outside the three looks takes the nearest one, so one index always matches in
    // the loop.
    const int chosen = std::clamp(int(difficulty), 0, 2);
    for (int i = 0; i < 3; ++i)
        if (engine::Node* look = playButton.Find(looks[i])) look->SetActive(i == chosen);
    if (engine::Node* label = playButton.FindDeep("TxtLevel"))
        label->position = {0, difficulty == LevelDifficulty::Normal ? 33.0f : 48.0f};
}

std::string PlayButtonLookName(const engine::Node& playButton) {
    for (const char* look : {"Normal", "Hard", "SuperHard"})
        if (engine::Node* n = playButton.Find(look); n && n->ActiveSelf()) return look;
    return "";
}

void PlayLevelFromHome(GameManager& game, ProfileManager& profile, const std::string& location) {
    engine::Log::Info("[Home] play level " + std::to_string(profile.Level()) + " from " + location);
    game.PlayGame(location);
}

}  // namespace Brivane::Tessly

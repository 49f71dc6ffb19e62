// The home screens' small companions: tab buttons with an active and an inactive
// look, a selectable button with an overlay, the counter pulse, the spinning coin,
// the effect scaler for tall screens, and the play button's three looks.
#pragma once
#include <string>

#include "config/ListLevelDifficultConfig.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
class Engine;
}  // namespace engine

namespace Brivane {
class SoundManager;
}

namespace Brivane::Tessly {

class GameManager;
class ProfileManager;

// A tab button: children "Active" and "Inactive".
class UIHomeButtonTab : public engine::Behaviour {
  public:
    void ActiveButton();
    void DeativeButton();
    bool IsActive() const { return m_active; }

  private:
    void Show(bool active);
    bool m_active = false;
};

// A button whose child "Selected" marks it as the chosen one.
class UIButtonChangeSprite : public engine::Behaviour {
  public:
    void ActiveButton() { Show(true); }
    void DeactiveButton() { Show(false); }

  private:
    void Show(bool active);
};

// A counter's pulse when something lands on it: a flash of its child "Fx", the
// click sound, then a squash and a bounce back.
class UITopItem : public engine::Behaviour {
  public:
    explicit UITopItem(SoundManager& sound) : m_sound(sound) {}
    float m_scaleDown = 0.85f;
    float m_durationDown = 0.06f;
    float m_scaleUp = 1.0f;
    float m_durationUp = 0.18f;
    void HitItem();
    int HitCount() const { return m_hits; }

  private:
    SoundManager& m_sound;
    int m_hits = 0;
};

// A flying coin that turns on itself at the template's speed.
class UIItemCoin : public engine::Behaviour {
  public:
    float m_speed = 1.0f;
    void OnEnable() override;
    void Update(float dt) override;

  private:
    float m_phase = 0;
};

// Shrinks an effect on screens taller than 16:9 so it keeps its size on the board.
class UIParticleScaler : public engine::Behaviour {
  public:
    float m_baseSize = 1.0f;
    void OnEnable() override;
};

// M = (screen height × 9) / (screen width × 16): how much taller than 16:9 the screen is.
float ScreenTallness(const engine::Engine& engine);

// Shows exactly one of the play button's looks (children "Normal", "Hard", "SuperHard")
// and puts its label (child "TxtLevel") at y = 33 for Normal, 48 otherwise.
void ApplyPlayButtonLook(engine::Node& playButton, LevelDifficulty difficulty);
// The look the button shows now: "Normal", "Hard", "SuperHard" (or "" when none).
std::string PlayButtonLookName(const engine::Node& playButton);

// Every level start of the home screens goes through the game manager's one path: the
// life check and debit, the level scene behind the curtain and the level-start events.
// `location` names the button ("home", "home_small", "popup_required", "popup_golden").
void PlayLevelFromHome(GameManager& game, ProfileManager& profile, const std::string& location);

}  // namespace Brivane::Tessly

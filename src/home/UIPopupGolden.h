// The golden tiles dialog opened from the information bar: the player's level and a
// play button that starts it.
#pragma once
#include "framework/UIPopUp.h"

namespace Brivane {
class SoundManager;
}

namespace Brivane::Tessly {

class GameManager;
class ProfileManager;

class UIPopupGolden : public UIPopUp {
  public:
    static constexpr const char* TEMPLATE = "Prefabs/UI_PopUp_Golden";

    UIPopupGolden(SoundManager& sound, GameManager& game, ProfileManager& profile)
        : m_sound(sound), m_game(game), m_profile(profile) {}

    void UpdateView() override;
    void OnButtonPlay();

  private:
    void BindButtons() override;

    SoundManager& m_sound;
    GameManager& m_game;
    ProfileManager& m_profile;
};

}  // namespace Brivane::Tessly

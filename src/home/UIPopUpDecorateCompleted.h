// The celebration dialog of a finished decorate map: fireworks, the finished map's
// picture popping in over a turning ring of rays, the stars, and a claim button that
// closes it.
#pragma once
#include <string>

#include "engine/task/Task.h"
#include "framework/UIPopUp.h"

namespace Brivane {
class SoundManager;
}

namespace Brivane::Tessly {

class GameManager;
class ProfileManager;

class UIPopUpDecorateCompleted : public UIPopUp {
  public:
    explicit UIPopUpDecorateCompleted(SoundManager& sound) : m_sound(sound) {}
    void Setup(const std::string& iconMapActive);
    void OnButtonClaim() { ClosePopUp(true, false); }

  protected:
    void BindButtons() override;

  private:
    engine::Task AnimBoard();
    SoundManager& m_sound;
};

// The dialog shown when points are short: a play button that starts the player's level.
class UIPopUpPointRequired : public UIPopUp {
  public:
    UIPopUpPointRequired(GameManager& game, ProfileManager& profile) : m_game(game), m_profile(profile) {}
    void Setup();
    void OnButtonPlay();

  protected:
    void BindButtons() override;

  private:
    GameManager& m_game;
    ProfileManager& m_profile;
};

}  // namespace Brivane::Tessly

// A decorate entry button: the map name, a progress bar and text in its normal look
// ("Normal"), or the unlock-next-map look ("Completed") once the map is finished.
#pragma once
#include "engine/scene/Behaviour.h"

namespace Brivane {
class SoundManager;
class TrackingManager;
class UILoadingSceneController;
}  // namespace Brivane

namespace Brivane::Tessly {

class ProfileManager;

class UIButtonDecorateHome : public engine::Behaviour {
  public:
    UIButtonDecorateHome(SoundManager& sound, ProfileManager& profile, TrackingManager& tracking,
                         UILoadingSceneController& loading)
        : m_sound(sound), m_profile(profile), m_tracking(tracking), m_loading(loading) {}
    void SetName(int mapNumber);
    // Completed look when the map is complete and is not the last one; otherwise the
    // progress of 15 with its bar.
    void SetUp(int mapNumber, int progress, bool isCompleted);
    bool IsCompletedMap() const { return m_isCompleted; }
    // Moves the player to the next map and reloads the home screen (only when complete).
    void OnButtonUnlockMap();

  private:
    SoundManager& m_sound;
    ProfileManager& m_profile;
    TrackingManager& m_tracking;
    UILoadingSceneController& m_loading;
    bool m_isCompleted = false;
    int m_mapNumber = 1;
};

}  // namespace Brivane::Tessly

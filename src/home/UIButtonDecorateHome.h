// A decorate entry button: the map name, a progress bar and text in its normal look
// ("Normal"), or the unlock-next-map look ("Completed") once the map is finished.
#pragma once
#include "engine/scene/Behaviour.h"

namespace Brivane::Tessly {

class UIButtonDecorateHome : public engine::Behaviour {
  public:
    void SetName(int mapNumber);
    // Completed look when the map is complete and is not the last one; otherwise the
    // progress of 15 with its bar.
    void SetUp(int mapNumber, int progress, bool isCompleted);
    bool IsCompletedMap() const { return m_isCompleted; }
    // Moves the player to the next map and reloads the home screen (only when complete).
    void OnButtonUnlockMap();

  private:
    bool m_isCompleted = false;
    int m_mapNumber = 1;
};

}  // namespace Brivane::Tessly

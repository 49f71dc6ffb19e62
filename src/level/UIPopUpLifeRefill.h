// Shows the lives and the time to the next one, and refills all lives for coins (or opens
// the rewarded-coin dialog when the player lacks them).
#pragma once
#include <string>

#include "framework/UIPopUp.h"

namespace Brivane::Tessly {

class UIPopUpLifeRefill : public UIPopUp {
  public:
    static constexpr const char* PREFAB = "Prefabs/UI_PopUp_LifeRefill";

    void Setup(const std::string& location);
    void OnButtonRefill();
    void Update(float deltaTime) override;
    void TrackingClosePopup() override;

    // "mm:ss" of a number of seconds.
    static std::string FormatTime(int seconds);

  protected:
    void BindButtons() override;

  private:
    void SetupLife();

    std::string m_location;
    float m_timer = 0;
    int m_secondsLeft = 0;
    bool m_isCounting = false;
};

}  // namespace Brivane::Tessly

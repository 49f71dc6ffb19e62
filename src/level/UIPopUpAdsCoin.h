// Gives coins for a rewarded advertisement; opened by the life refill dialog when the
// player lacks coins.
#pragma once
#include <string>

#include "framework/UIPopUp.h"
#include "level/LevelServices.h"

namespace Brivane::Tessly {

class UIPopUpAdsCoin : public UIPopUp {
  public:
    static constexpr const char* PREFAB = "Prefabs/UI_PopUp_AdsCoin";

    explicit UIPopUpAdsCoin(const LevelServices& services) : m_services(services) {}

    void Setup(const std::string& location);
    void OnButtonAds();
    void TrackingClosePopup() override;

  protected:
    void BindButtons() override;

  private:
    LevelServices m_services;
    std::string m_location;
};

}  // namespace Brivane::Tessly

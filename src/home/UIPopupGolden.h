// The golden tiles dialog opened from the information bar: the player's level and a
// play button that starts it.
#pragma once
#include "framework/UIPopUp.h"

namespace Brivane::Tessly {

class UIPopupGolden : public UIPopUp {
  public:
    static constexpr const char* TEMPLATE = "Prefabs/UI_PopUp_Golden";

    void UpdateView() override;
    void OnButtonPlay();

  private:
    void BindButtons() override;
};

}  // namespace Brivane::Tessly

// The update-game popup: points the player to the store page of the new version.
#pragma once
#include "framework/UIPopUp.h"

namespace Brivane {

class UIPopUpUpdateGame : public UIPopUp {
  public:
    void TrackingShowPopup() override;
    void TrackingClosePopup() override;
    void OnButtonUpdate();

  protected:
    void BindButtons() override;
};

}  // namespace Brivane

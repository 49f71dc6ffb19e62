// The update-game popup: points the player to the store page of the new version.
#pragma once
#include "framework/UIPopUp.h"

namespace Brivane {

class IPopupHost;
struct PopupServices;

class UIPopUpUpdateGame : public UIPopUp {
  public:
    explicit UIPopUpUpdateGame(const PopupServices& services);

    void TrackingShowPopup() override;
    void TrackingClosePopup() override;
    void OnButtonUpdate();

  protected:
    void BindButtons() override;

  private:
    IPopupHost& m_host;
};

}  // namespace Brivane

// Asks before leaving a level from the settings popup; quitting keeps the life spent.
#pragma once
#include "framework/UIPopUp.h"

namespace Brivane::Tessly {

class UIPopUpQuitQuestion : public UIPopUp {
  public:
    static constexpr const char* PREFAB = "Prefabs/UI_PopUp_QuitQuestion";

    void OnButtonQuit();

  protected:
    void BindButtons() override;
};

}  // namespace Brivane::Tessly

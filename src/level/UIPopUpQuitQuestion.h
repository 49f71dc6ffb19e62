// Asks before leaving a level from the settings popup; quitting keeps the life spent.
#pragma once
#include "framework/UIPopUp.h"
#include "level/LevelServices.h"

namespace Brivane::Tessly {

class UIPopUpQuitQuestion : public UIPopUp {
  public:
    static constexpr const char* PREFAB = "Prefabs/UI_PopUp_QuitQuestion";

    explicit UIPopUpQuitQuestion(const LevelServices& services) : m_services(services) {}

    void OnButtonQuit();

  protected:
    void BindButtons() override;

  private:
    LevelServices m_services;
};

}  // namespace Brivane::Tessly

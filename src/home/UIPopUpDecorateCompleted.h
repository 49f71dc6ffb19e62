// The celebration dialog of a finished decorate map: fireworks, the finished map's
// picture popping in, and a claim button that closes it.
#pragma once
#include <string>

#include "engine/task/Task.h"
#include "framework/UIPopUp.h"

namespace Brivane::Tessly {

class UIPopUpDecorateCompleted : public UIPopUp {
  public:
    void Setup(const std::string& iconMapActive);
    void OnButtonClaim() { ClosePopUp(true, false); }

  protected:
    void BindButtons() override;

  private:
    engine::Task AnimBoard();
    engine::Node* Board();
};

// The dialog shown when points are short: a play button that starts the player's level.
class UIPopUpPointRequired : public UIPopUp {
  public:
    void Setup();
    void OnButtonPlay();

  protected:
    void BindButtons() override;
};

}  // namespace Brivane::Tessly

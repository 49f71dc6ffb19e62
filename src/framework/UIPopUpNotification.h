// A short message with a title and one button; runs its callback after it has closed.
#pragma once
#include <functional>
#include <string>

#include "framework/UIPopUp.h"

namespace Brivane {

class UIPopUpNotification : public UIPopUp {
  public:
    void Awake() override;
    void SetUp(const std::string& title, const std::string& description, std::function<void()> action);
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    std::function<void()> OnButtonConfirmed;

  private:
    engine::Node* m_txtTitle = nullptr;
    engine::Node* m_txtDescription = nullptr;
};

}  // namespace Brivane

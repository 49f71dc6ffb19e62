// The settings' cloud save section: whether it is on, what the account is doing, the last
// sync, a link code to show on another device, and a field to enter one from another
// device. Without a service address it says cloud save is not available.
#pragma once
#include <string>
#include <string_view>

#include "framework/UIPopUp.h"

namespace engine {
class TextField;
}

namespace Brivane::Tessly {

class CloudSync;

// "2026-12-25T03:00:00" → "2026-12-25 03:00 UTC"; other texts are shown as they are.
std::string CloudTimeText(const std::string& utcText);

class UIPopUpCloudSave : public UIPopUp {
  public:
    static constexpr std::string_view kTemplate = "Prefabs/UI_PopUp_CloudSave";

    explicit UIPopUpCloudSave(CloudSync& sync) : m_sync(sync) {}

    void Awake() override;
    void UpdateView() override;
    // The sync answers on later frames: what is shown follows it.
    void Update(float deltaTime) override;

    void OnButtonToggle();
    void OnButtonGetLinkCode();
    // Joins the account of the code typed in the field.
    void OnButtonEnterLinkCode();

  protected:
    void BindButtons() override;

  private:
    void EnterCode(const std::string& typed);

    CloudSync& m_sync;
    engine::Node* m_txtStatus = nullptr;
    engine::Node* m_txtLastSync = nullptr;
    engine::Node* m_txtLinkCode = nullptr;
    engine::Node* m_btnToggle = nullptr;
    engine::Node* m_btnLinkCode = nullptr;
    engine::Node* m_btnEnterCode = nullptr;
    engine::TextField* m_code = nullptr;
};

}  // namespace Brivane::Tessly

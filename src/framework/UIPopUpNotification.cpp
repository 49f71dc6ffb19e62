// Notification popup: two texts and a callback run once the popup is hidden.
#include "framework/UIPopUpNotification.h"

#include "engine/scene/Node.h"

namespace Brivane {
namespace {
void SetLabel(engine::Node* node, const std::string& text) {
    if (!node || !node->GetText()) return;
    node->GetText()->term.clear();
    node->GetText()->text = text;
}
}  // namespace

void UIPopUpNotification::Awake() {
    UIPopUp::Awake();
    m_txtTitle = FindPart("TxtTitle");
    m_txtDescription = FindPart("TxtDescription");
}

void UIPopUpNotification::SetUp(const std::string& title, const std::string& description,
                                std::function<void()> action) {
    SetLabel(m_txtTitle, title);
    SetLabel(m_txtDescription, description);
    OnButtonConfirmed = std::move(action);
}

void UIPopUpNotification::ClosePopUp(bool hasSound, bool /*closeByButtonBack*/) {
    UIPopUp::ClosePopUp(hasSound, false);
    // Taken out first: the callback may open this same popup again with a new one.
    std::function<void()> action = std::move(OnButtonConfirmed);
    OnButtonConfirmed = nullptr;
    if (action) action();
}

}  // namespace Brivane

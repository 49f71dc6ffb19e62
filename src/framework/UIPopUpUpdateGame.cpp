// Update-game popup.
#include "framework/UIPopUpUpdateGame.h"

#include <string>

#include "framework/UIPopUpHooks.h"

namespace Brivane {
namespace {
void Log(const char* name) {
    if (UIPopUpHooks::Get().LogEvent) UIPopUpHooks::Get().LogEvent(name);
}
}  // namespace

void UIPopUpUpdateGame::BindButtons() {
    BindButton("OnButtonUpdate", [this] { OnButtonUpdate(); });
}
void UIPopUpUpdateGame::TrackingShowPopup() {
    Log("popup_update_game_show");
}
void UIPopUpUpdateGame::TrackingClosePopup() {
    Log("popup_update_game_close");
}

void UIPopUpUpdateGame::OnButtonUpdate() {
    std::string url = UIPopUpHooks::Get().NewGameUrl ? UIPopUpHooks::Get().NewGameUrl() : std::string();
    OpenWebAddress(url, "the new game's store address");
    Log("popup_update_game_click");
    ClosePopUp(true, false);
}

}  // namespace Brivane

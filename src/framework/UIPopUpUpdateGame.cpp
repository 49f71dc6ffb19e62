// Update-game popup.
#include "framework/UIPopUpUpdateGame.h"

#include <string>

#include "framework/IPopupHost.h"
#include "framework/PopupServices.h"

namespace Brivane {

// Sends the player to the host's new game address and logs the popup's showing, closing and click.
// The host is held by reference, so it must outlive the popup.
UIPopUpUpdateGame::UIPopUpUpdateGame(const PopupServices& services) : m_host(services.host) {}

void UIPopUpUpdateGame::BindButtons() {
    BindButton("OnButtonUpdate", [this] { OnButtonUpdate(); });
}
void UIPopUpUpdateGame::TrackingShowPopup() {
    m_host.LogEvent("popup_update_game_show");
}
void UIPopUpUpdateGame::TrackingClosePopup() {
    m_host.LogEvent("popup_update_game_close");
}

void UIPopUpUpdateGame::OnButtonUpdate() {
    // The result is not used: the click is logged and the popup closes whether or not the address
    // opened.
    OpenWebAddress(m_host, m_host.NewGameUrl(), "the new game's store address");
    m_host.LogEvent("popup_update_game_click");
    ClosePopUp(true, false);
}

}  // namespace Brivane

// The rewarded-coin dialog.
#include "level/UIPopUpAdsCoin.h"

#include "ads/AdsManager.h"
#include "analytics/TrackingManager.h"
#include "config/GameManager.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

void UIPopUpAdsCoin::BindButtons() {
    BindButton("OnButtonAds", [this] { OnButtonAds(); });
}

// Keeps the location, since the click, reward and close events each send it again later, and shows
// the configured reward as a label such as "+50" for a value of 50.
void UIPopUpAdsCoin::Setup(const std::string& location) {
    m_location = location;
    m_services.tracking.LogEventAccumulated("popup_ads_coin_show", {"location", location});
    if (engine::Node* txt = FindPart("TxtCoin")) {
        engine::Text& t = txt->GetText() ? *txt->GetText() : txt->AddText();
        t.term.clear();
        t.text = "+" + std::to_string(m_services.game.RemoteConfigData().CoinRewardedAds);
    }
}

// Pressing the button only asks for the advertisement. The coins are earned inside the callback,
// so nothing is granted until the ads manager runs it. The amount is read from the config again
// there, and the dialog closes once the coins are booked.
void UIPopUpAdsCoin::OnButtonAds() {
    m_services.sound.PlayButtonSound();
    m_services.tracking.LogEventAccumulated("popup_ads_coin_click", {"location", m_location});
    m_services.ads.ShowRewardedAds("coin", [this] {
        m_services.tracking.LogEventAccumulated("ads_rewarded_to_coin", {"location", m_location});
        m_services.profile.CurrencyCoinEarn(m_services.game.RemoteConfigData().CoinRewardedAds, "ads",
                                            m_services.profile.Level());
        ClosePopUp(false, false);
    });
}

void UIPopUpAdsCoin::TrackingClosePopup() {
    m_services.tracking.LogEventAccumulated("popup_ads_coin_close", {"location", m_location});
}

}  // namespace Brivane::Tessly

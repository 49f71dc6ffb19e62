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

void UIPopUpAdsCoin::Setup(const std::string& location) {
    m_location = location;
    TrackingManager::Instance().LogEventAccumulated("popup_ads_coin_show", {"location", location});
    if (engine::Node* txt = FindPart("TxtCoin")) {
        engine::Text& t = txt->GetText() ? *txt->GetText() : txt->AddText();
        t.term.clear();
        t.text = "+" + std::to_string(GameManager::Instance().RemoteConfigData().CoinRewardedAds);
    }
}

void UIPopUpAdsCoin::OnButtonAds() {
    SoundManager::Instance().PlayButtonSound();
    TrackingManager::Instance().LogEventAccumulated("popup_ads_coin_click", {"location", m_location});
    AdsManager::Instance().ShowRewardedAds("coin", [this] {
        TrackingManager::Instance().LogEventAccumulated("ads_rewarded_to_coin", {"location", m_location});
        ProfileManager::Instance().CurrencyCoinEarn(
            GameManager::Instance().RemoteConfigData().CoinRewardedAds, "ads",
            ProfileManager::Instance().Level());
        ClosePopUp(false, false);
    });
}

void UIPopUpAdsCoin::TrackingClosePopup() {
    TrackingManager::Instance().LogEventAccumulated("popup_ads_coin_close", {"location", m_location});
}

}  // namespace Brivane::Tessly

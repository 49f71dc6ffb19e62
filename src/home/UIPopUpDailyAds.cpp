// The daily advertisement dialog.
#include "home/UIPopUpDailyAds.h"

#include "ads/AdsManager.h"
#include "analytics/TrackingManager.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"

namespace Brivane::Tessly {

void UIPopUpDailyAds::BindButtons() {
    BindButton("OnButtonAds", [this] { OnButtonAds(); });
}

void UIPopUpDailyAds::Setup(const std::string& text, std::function<void()> onSuccess) {
    m_text = text;
    m_onSuccess = std::move(onSuccess);
    if (engine::Node* label = FindPart("TxtDay"))
        if (auto* t = label->GetText()) t->text = text;
    TrackingManager::Instance().LogEventAccumulated("popup_ads_play_daily_show");
}

void UIPopUpDailyAds::OnButtonAds() {
    SoundManager::Instance().PlayButtonSound();
    TrackingManager::Instance().LogEventAccumulated("popup_ads_play_daily_click");
    AdsManager::Instance().ShowRewardedAds(PLACEMENT, [this] {
        TrackingManager::Instance().LogEventAccumulated("ads_reward_to_play_daily");
        auto action = m_onSuccess;
        if (action) action();
        ClosePopUp(false, false);
    });
}

void UIPopUpDailyAds::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    TrackingManager::Instance().LogEventAccumulated("popup_ads_play_daily_close");
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
}

}  // namespace Brivane::Tessly

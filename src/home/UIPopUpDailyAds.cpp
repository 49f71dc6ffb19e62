// The daily advertisement dialog.
#include "home/UIPopUpDailyAds.h"

#include "ads/AdsManager.h"
#include "analytics/TrackingManager.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"

namespace Brivane::Tessly {

// Offers a rewarded advertisement and runs the action kept by Setup once the reward callback
// arrives. Setup must come before the button is used, since it stores that action. The showing,
// the click, the reward and the closing are each logged.
void UIPopUpDailyAds::BindButtons() {
    BindButton("OnButtonAds", [this] { OnButtonAds(); });
}

void UIPopUpDailyAds::Setup(const std::string& text, std::function<void()> onSuccess) {
    m_text = text;
    m_onSuccess = std::move(onSuccess);
    if (engine::Node* label = FindPart("TxtDay"))
        if (auto* t = label->GetText()) t->text = text;
    m_tracking.LogEventAccumulated("popup_ads_play_daily_show");
}

void UIPopUpDailyAds::OnButtonAds() {
    m_sound.PlayButtonSound();
    m_tracking.LogEventAccumulated("popup_ads_play_daily_click");
    m_ads.ShowRewardedAds(PLACEMENT, [this] {
        m_tracking.LogEventAccumulated("ads_reward_to_play_daily");
        // The copy keeps the running action alive even if it leads to Setup storing another one.
        auto action = m_onSuccess;
        if (action) action();
        ClosePopUp(false, false);
    });
}

void UIPopUpDailyAds::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    m_tracking.LogEventAccumulated("popup_ads_play_daily_close");
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
}

}  // namespace Brivane::Tessly

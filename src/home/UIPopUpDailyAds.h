// The dialog that offers a missed day of the daily calendar for a rewarded
// advertisement; once it has been watched the kept action plays the day's level.
#pragma once
#include <functional>
#include <string>

#include "framework/UIPopUp.h"

namespace Brivane {
class SoundManager;
class TrackingManager;
class AdsManager;
}  // namespace Brivane

namespace Brivane::Tessly {

class UIPopUpDailyAds : public UIPopUp {
  public:
    static constexpr const char* TEMPLATE = "Prefabs/UI_PopUp_Play_Daily_Ads";
    static constexpr const char* PLACEMENT = "daily_ads";

    UIPopUpDailyAds(SoundManager& sound, TrackingManager& tracking, AdsManager& ads)
        : m_sound(sound), m_tracking(tracking), m_ads(ads) {}

    void Setup(const std::string& text, std::function<void()> onSuccess);
    void OnButtonAds();
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;
    const std::string& Text() const { return m_text; }

  private:
    void BindButtons() override;
    SoundManager& m_sound;
    TrackingManager& m_tracking;
    AdsManager& m_ads;
    std::function<void()> m_onSuccess;
    std::string m_text;
};

}  // namespace Brivane::Tessly

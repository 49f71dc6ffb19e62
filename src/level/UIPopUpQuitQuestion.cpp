// Quit question: leaving the level reports it as failed and goes home.
#include "level/UIPopUpQuitQuestion.h"

#include "ads/AdsManager.h"
#include "analytics/TrackingManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

void UIPopUpQuitQuestion::BindButtons() {
    BindButton("OnButtonQuit", [this] { OnButtonQuit(); });
}

void UIPopUpQuitQuestion::OnButtonQuit() {
    m_services.tracking.LogLevelFail(m_services.profile.Level());
    m_services.sound.PlayButtonSound();
    m_services.ads.TesslyShowInterstitialAfterLevel(false);
    m_services.loading.LoadScene(SceneID::MenuHome);
}

}  // namespace Brivane::Tessly

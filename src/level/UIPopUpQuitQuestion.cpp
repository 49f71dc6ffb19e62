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
    TrackingManager::Instance().LogLevelFail(ProfileManager::Instance().Level());
    SoundManager::Instance().PlayButtonSound();
    AdsManager::Instance().TesslyShowInterstitial(false);
    UILoadingSceneController::Instance().LoadScene(SceneID::MenuHome);
}

}  // namespace Brivane::Tessly

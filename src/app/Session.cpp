// The session's managers.
#include "app/Session.h"

#include "ads/AdsManager.h"
#include "analytics/BV_MMPManager.h"
#include "analytics/TrackingManager.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "config/RemoteServiceManager.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/AppReviewManager.h"
#include "framework/BVSceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/GameServices.h"
#include "framework/NotifyManager.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UILoadingScreen.h"
#include "level/LevelRun.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

Session::Session(engine::Engine& engine) : m_engine(engine) {}
Session::~Session() = default;

void Session::Close() {
    if (auto* remote = RemoteServiceManager::InstanceIfExists()) remote->CancelTransfers();
    if (auto* profile = ProfileManager::InstanceIfExists()) profile->OnApplicationQuit();
    if (auto* lives = LifeManager::InstanceIfExists()) lives->OnApplicationQuit();
    GameServices::Prefs().Flush();
    GameServices::Saves().Flush();
}

EventDispatcher& Session::Bus() {
    return EventDispatcher::Instance();
}
Notify::NotifyManager& Session::Notify() {
    return Notify::NotifyManager::Instance();
}
SoundManager& Session::Sound() {
    return SoundManager::Instance();
}
AppReviewManager& Session::Review() {
    return AppReviewManager::Instance();
}
BVSceneManager& Session::Scenes() {
    return BVSceneManager::Instance();
}
UILoadingSceneController& Session::Loading() {
    return UILoadingSceneController::Instance();
}
UILoadingScreen& Session::LoadingScreen() {
    return UILoadingScreen::Instance();
}
TrackingManager& Session::Tracking() {
    return TrackingManager::Instance();
}
BV_MMPManager& Session::Attribution() {
    return BV_MMPManager::Instance();
}
BVGameConfig& Session::BuildConfig() {
    return BVGameConfig::Instance();
}
RemoteServiceManager& Session::Remote() {
    return RemoteServiceManager::Instance();
}
GameManager& Session::Game() {
    return GameManager::Instance();
}
ProfileManager& Session::Profile() {
    return ProfileManager::Instance();
}
LifeManager& Session::Lives() {
    return LifeManager::Instance();
}
AdsManager& Session::Ads() {
    return AdsManager::Instance();
}
LevelRun& Session::Run() {
    if (!m_run) m_run = std::make_unique<LevelRun>();
    return *m_run;
}

}  // namespace Brivane::Tessly

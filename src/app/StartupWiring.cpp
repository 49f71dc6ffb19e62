// Start-up wired to the session's managers.
#include "app/StartupWiring.h"

#include "ads/AdsManager.h"
#include "analytics/TrackingManager.h"
#include "app/Session.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "config/RemoteServiceManager.h"
#include "framework/SoundManager.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

// Passes start-up's orders and questions to the session's managers without storing any result. The
// flags that start-up waits on are read afresh at each call, so a caller that asks repeatedly sees
// a change as soon as the owning manager records it. The order of the steps is left to the caller.
void StartupWiring::LoadChestContentConfig(bool force) {
    m_session.Game().LoadChestContentConfig(force);
}
void StartupWiring::InitializeTessly() {
    m_session.Game().InitializeTessly();
}
void StartupWiring::InitializeProfile() {
    m_session.Profile().Initialize();
}
void StartupWiring::CheckLives() {
    m_session.Lives().Initialize();
}
void StartupWiring::LogEventAccumulated(const std::string& eventName) {
    m_session.Tracking().LogEventAccumulated(eventName);
}
void StartupWiring::LogEvent(const std::string& eventName) {
    m_session.Tracking().LogEvent(eventName);
}
void StartupWiring::LogLevelStart() {
    // The level is read at the moment of logging, so the event carries whatever the profile holds
    // then.
    m_session.Tracking().LogLevelStart(m_session.Profile().Level());
}
void StartupWiring::LoadBackgroundMusic() {
    m_session.Sound().LoadMusicBG();
}
bool StartupWiring::IsInitSDKSuccess() {
    return m_session.Ads().IsInitSDKSuccess;
}
bool StartupWiring::IsWaitRemoteConfigLoaded() {
    return m_session.BuildConfig().IsWaitRemoteConfigLoaded;
}
float StartupWiring::TimeWaitLoadRemoteConfig() {
    return m_session.BuildConfig().TimeWaitLoadRemoteConfig;
}
// A fetch that has failed ends the wait as surely as one that has succeeded.
bool StartupWiring::IsLoadRemoteCompleted() {
    const RemoteServiceManager& remote = m_session.Remote();
    // True means finished, not succeeded: completed false with failed true still answers true, so
    // a caller cannot tell from this alone whether new settings arrived.
    return remote.IsLoadRemoteCompleted || remote.IsLoadRemoteFailed;
}
bool StartupWiring::AppOpenEnableGameOpen() {
    // Read from the record held by the game manager, not from the remote service, so it can be
    // answered whether or not a fetch has finished.
    return m_session.Game().RemoteConfigData().AppOpenEnableGameOpen;
}
bool StartupWiring::IsAppOpenAdsLoaded() {
    return m_session.Ads().IsAppOpenAdsLoaded;
}
void StartupWiring::ShowAppOpenAds() {
    m_session.Ads().ShowAppOpenAds();
}

}  // namespace Brivane::Tessly

// Start-up's side of the session: what GameInitializer starts and waits for, answered by
// the session's game manager, build settings, remote service, profile, lives, tracking,
// sound and ads.
#pragma once
#include "framework/IStartup.h"

namespace Brivane::Tessly {

class Session;

class StartupWiring final : public IStartup {
  public:
    explicit StartupWiring(Session& session) : m_session(session) {}

    void LoadChestContentConfig(bool force) override;
    void InitializeTessly() override;
    void InitializeProfile() override;
    void CheckLives() override;
    void LogEventAccumulated(const std::string& eventName) override;
    void LogEvent(const std::string& eventName) override;
    void LogLevelStart() override;
    void LoadBackgroundMusic() override;
    bool IsInitSDKSuccess() override;
    bool IsWaitRemoteConfigLoaded() override;
    float TimeWaitLoadRemoteConfig() override;
    bool IsLoadRemoteCompleted() override;
    bool AppOpenEnableGameOpen() override;
    bool IsAppOpenAdsLoaded() override;
    void ShowAppOpenAds() override;

  private:
    Session& m_session;
};

}  // namespace Brivane::Tessly

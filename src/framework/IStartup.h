// What start-up starts and waits for in the managers above the framework (game manager,
// profile, lives, ads, tracking, sound). The app implements it; tests give a fake.
#pragma once
#include <string>

namespace Brivane {

class IStartup {
  public:
    virtual ~IStartup() = default;

    virtual void LoadChestContentConfig(bool force) = 0;
    virtual void InitializeTessly() = 0;
    virtual void InitializeProfile() = 0;
    virtual void CheckLives() = 0;
    virtual void LogEventAccumulated(const std::string& eventName) = 0;
    virtual void LogEvent(const std::string& eventName) = 0;
    virtual void LogLevelStart() = 0;
    virtual void LoadBackgroundMusic() = 0;

    virtual bool IsInitSDKSuccess() = 0;
    // Whether start-up waits for the remote settings, for how long at most, and whether
    // the fetch has ended (succeeded or failed).
    virtual bool IsWaitRemoteConfigLoaded() = 0;
    virtual float TimeWaitLoadRemoteConfig() = 0;
    virtual bool IsLoadRemoteCompleted() = 0;
    // The app-open advertisement at a later start.
    virtual bool AppOpenEnableGameOpen() = 0;
    virtual bool IsAppOpenAdsLoaded() = 0;
    virtual void ShowAppOpenAds() = 0;
};

}  // namespace Brivane

// Start-up over nothing: no managers to start, the ad SDK ready, no wait for the remote
// settings and no app-open advertisement. A test sets the fields it needs (the waits'
// answers are functions, so they can follow the clock) and reads what was logged.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/IStartup.h"

namespace Brivane {

class FakeStartup : public IStartup {
  public:
    void LoadChestContentConfig(bool) override {}
    void InitializeTessly() override {}
    void InitializeProfile() override {}
    void CheckLives() override {}
    void LogEventAccumulated(const std::string& name) override { accumulated.push_back(name); }
    void LogEvent(const std::string& name) override { logged.push_back(name); }
    void LogLevelStart() override { logged.push_back("level_start"); }
    void LoadBackgroundMusic() override {}
    bool IsInitSDKSuccess() override { return sdkReady(); }
    bool IsWaitRemoteConfigLoaded() override { return waitRemote; }
    float TimeWaitLoadRemoteConfig() override { return remoteWait; }
    bool IsLoadRemoteCompleted() override { return remoteDone(); }
    bool AppOpenEnableGameOpen() override { return appOpen; }
    bool IsAppOpenAdsLoaded() override { return appOpenLoaded(); }
    void ShowAppOpenAds() override { logged.push_back("app_open_shown"); }

    std::function<bool()> sdkReady = [] { return true; };
    bool waitRemote = false;
    float remoteWait = 3.0f;
    std::function<bool()> remoteDone = [] { return true; };
    bool appOpen = false;
    std::function<bool()> appOpenLoaded = [] { return false; };
    std::vector<std::string> accumulated;
    std::vector<std::string> logged;
};

}  // namespace Brivane

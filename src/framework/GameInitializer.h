// Start-up: from launch to the first level (first start) or the home screen (later
// starts), with its waits for the ad SDK, the remote settings and an optional
// app-open advertisement, and its progress bar.
//
// The start-up sits at the bottom of the house, so what it starts and waits for in
// the managers above (game manager, profile, lives, ads, tracking, sound) comes in
// through StartupHooks, which the app fills.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
}

namespace Brivane {

struct StartupHooks {
    std::function<void(bool force)> LoadChestContentConfig;
    std::function<void()> InitializeTessly;
    std::function<void()> InitializeProfile;
    std::function<void()> CheckLives;
    std::function<void(const std::string&)> LogEventAccumulated;
    std::function<void(const std::string&)> LogEvent;
    std::function<void()> LogLevelStart;
    std::function<void()> LoadBackgroundMusic;
    std::function<bool()> IsInitSDKSuccess = [] { return true; };
    std::function<bool()> IsWaitRemoteConfigLoaded = [] { return false; };
    std::function<float()> TimeWaitLoadRemoteConfig = [] { return 3.0f; };
    std::function<bool()> IsLoadRemoteCompleted = [] { return true; };
    std::function<bool()> AppOpenEnableGameOpen = [] { return false; };
    std::function<bool()> IsAppOpenAdsLoaded = [] { return false; };
    std::function<void()> ShowAppOpenAds;
};

class GameInitializer : public engine::Behaviour {
public:
    static constexpr float TIME_WAITING = 6.8f;
    static constexpr float TIME_STEP_WAITING = 0.2f;
    // How long start-up waits for the ad SDK before it goes on without advertisements
    // (they come once the SDK reports ready).
    static constexpr float TIME_WAITING_ADS_SDK = 5.0f;

    static StartupHooks& Hooks();
    // Builds the first scene: the background, the logo and the progress bar.
    static void BuildScene(engine::Node& root);

    void Start() override;

    float m_timeWaiting = 0;
    int m_currentPercentLoadGame = 0;
    engine::Node* m_imgLoadingPercent = nullptr;
    // The last start-up's path, for the driver: "first" or "later".
    static std::string LastPath;

private:
    engine::Task Run();
    engine::Task LaterStart();
    engine::Task FirstStart();
    engine::Task WaitForSdk();
    engine::Task WaitForRemote();
    void ShowPercent(int percent);
};

}  // namespace Brivane

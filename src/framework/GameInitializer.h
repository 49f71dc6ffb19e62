// Start-up: from launch to the first level (first start) or the home screen (later
// starts), with its waits for the ad SDK, the remote settings and an optional
// app-open advertisement, and its progress bar.
//
// What it starts and waits for in the managers above comes in through IStartup, which
// the app implements; the first-start mark lives in the preference store.
#pragma once
#include <string>

#include "engine/scene/Behaviour.h"

namespace engine {
class Node;
class PreferenceStore;
class SaveStorage;
}  // namespace engine

namespace Brivane {

class IStartup;

class GameInitializer : public engine::Behaviour {
  public:
    static constexpr float TIME_WAITING = 6.8f;
    static constexpr float TIME_STEP_WAITING = 0.2f;
    // How long start-up waits for the ad SDK before it goes on without advertisements
    // (they come once the SDK reports ready).
    static constexpr float TIME_WAITING_ADS_SDK = 5.0f;

    GameInitializer(IStartup& startup, engine::PreferenceStore& prefs, engine::SaveStorage& saves)
        : m_startup(startup), m_prefs(prefs), m_saves(saves) {}

    // Builds the first scene: the background, the logo and the progress bar.
    static void BuildScene(engine::Node& root, IStartup& startup, engine::PreferenceStore& prefs,
                           engine::SaveStorage& saves);

    void Start() override;

    float m_timeWaiting = 0;
    int m_currentPercentLoadGame = 0;
    engine::Node* m_imgLoadingPercent = nullptr;
    // This start-up's path: "first" or "later" (empty until it is chosen).
    const std::string& LastPath() const { return m_lastPath; }

  private:
    engine::Task Run();
    engine::Task LaterStart();
    engine::Task FirstStart();
    engine::Task WaitForSdk();
    engine::Task WaitForRemote();
    void ShowPercent(int percent);

    IStartup& m_startup;
    engine::PreferenceStore& m_prefs;
    engine::SaveStorage& m_saves;
    std::string m_lastPath;
};

}  // namespace Brivane

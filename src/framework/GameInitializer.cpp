// Start-up sequence.
#include "framework/GameInitializer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "engine/tween/TweenManager.h"
#include "framework/IStartup.h"
#include "framework/SceneID.h"

namespace Brivane {

// Builds the splash scene and runs start-up as a chain of coroutines. BuildScene attaches the
// behaviour and hands it the bar's fill node; Start launches Run, which waits for the save keys,
// prepares the managers through IStartup and picks FirstStart or LaterStart from a stored
// preference. Both paths hold the next scene back from activation, go through WaitForSdk and
// WaitForRemote, and release the scene as their last step. m_timeWaiting runs on from the remote
// wait into the app-open wait, so the two share one time budget.
void GameInitializer::BuildScene(engine::Node& root, IStartup& startup, engine::PreferenceStore& prefs,
                                 engine::SaveStorage& saves) {
    engine::Node& bg = root.CreateChild("Background");
    bg.Stretch();
    bg.AddImage().texture = "Textures/Backgrounds/bg_theme_1";
    engine::Node& logo = root.CreateChild("Logo");
    logo.position = {0, 260};
    logo.size = {520, 520};
    logo.AddImage().texture = "Textures/Curtain/logo";
    logo.GetImage()->preserveAspect = true;
    // The logo carries the name; below it, the game's promise in one line.
    engine::Node& title = root.CreateChild("Title");
    title.position = {0, -40};
    title.size = {900, 90};
    auto& t = title.AddText();
    t.term = "HOME_TAGLINE";
    t.text = "Match three, clear the board!";
    t.font = "bold";
    t.size = 54;
    t.color = {0.16f, 0.42f, 0.55f, 1};

    engine::Node& bar = root.CreateChild("ProgressBar");
    bar.anchorMin = bar.anchorMax = {0.5f, 0};
    bar.position = {0, 360};
    bar.size = {720, 52};
    auto& bgi = bar.AddImage();
    bgi.texture = "Textures/UI/bar_bg";
    bgi.sliced = true;
    bgi.slice = {22, 22, 22, 22};
    engine::Node& fill = bar.CreateChild("Fill");
    fill.Stretch({6, 6}, {6, 6});
    auto& fi = fill.AddImage();
    fi.texture = "Textures/UI/bar_fill";
    fi.fill = engine::Image::Fill::Horizontal;
    fi.fillAmount = 0;
    auto& init = root.CreateChild("GameInitializer").AddBehaviour<GameInitializer>(startup, prefs, saves);
    init.m_imgLoadingPercent = &fill;
}

void GameInitializer::Start() {
    StartCoroutine(Run());
}

// Records the number even when there is no engine or bar to draw on. The running tween is killed
// first, otherwise two tweens would write the same fill amount; 25 becomes a fill of 0.25, reached
// in 0.2 s.
void GameInitializer::ShowPercent(int percent) {
    m_currentPercentLoadGame = percent;
    engine::Engine* e = GetEngine();
    if (!e || !m_imgLoadingPercent) return;
    e->Tweens().Kill(m_imgLoadingPercent);
    engine::Tweens::FillAmount(*e, *m_imgLoadingPercent, percent / 100.0f, 0.2f);
}

engine::Task GameInitializer::Run() {
    IStartup& h = m_startup;
    ShowPercent(25);
    // The saved files' key is derived on a worker while the splash plays; loading them
    // waits for it here, between frames, never inside one.
    co_await engine::WaitUntil([this] { return m_saves.KeysReady(); });
    // Called with false here, before the remote settings are waited for, and again with true by
    // either path once that wait is over.
    h.LoadChestContentConfig(false);
    h.InitializeTessly();
    h.InitializeProfile();
    h.CheckLives();
    h.LogEventAccumulated("game_open");
    // A missing key reads as 0 and means a first start. FirstStart writes the 1 only near its end,
    // so a launch that is closed earlier takes the first path again.
    if (m_prefs.GetInt("first_time_join_game", 0) != 0) {
        m_lastPath = "later";
        co_await LaterStart();
    } else {
        m_lastPath = "first";
        co_await FirstStart();
    }
}

// Tests before it sleeps, so an SDK that is already ready costs no delay. Otherwise it polls every
// 0.2 s, about 25 times, and then returns normally, so the caller goes on either way. Its counter
// is local and does not use up m_timeWaiting.
engine::Task GameInitializer::WaitForSdk() {
    float waited = 0;
    while (!m_startup.IsInitSDKSuccess()) {
        if (waited >= TIME_WAITING_ADS_SDK) {
            engine::Log::Warning("[GameInitializer] the ad SDK is not ready after " +
                                 std::to_string(static_cast<int>(TIME_WAITING_ADS_SDK)) +
                                 " s; starting without advertisements for now");
            co_return;
        }
        co_await engine::Wait(TIME_STEP_WAITING);
        waited += TIME_STEP_WAITING;
    }
}

engine::Task GameInitializer::WaitForRemote() {
    IStartup& h = m_startup;
    if (!h.IsWaitRemoteConfigLoaded()) {
        co_await engine::NextFrame();
        co_return;
    }
    for (;;) {
        co_await engine::Wait(TIME_STEP_WAITING);
        // Adds to the member, which is not reset afterwards: if this wait takes 3 s, the app-open
        // loop in LaterStart has about 3.8 s left of its 6.8.
        m_timeWaiting += TIME_STEP_WAITING;
        if (h.IsLoadRemoteCompleted() || m_timeWaiting >= h.TimeWaitLoadRemoteConfig()) break;
    }
}

// Starts loading the home scene before the SDK and remote waits, so that loading and waiting
// overlap.
engine::Task GameInitializer::LaterStart() {
    IStartup& h = m_startup;
    engine::Engine* e = GetEngine();
    ShowPercent(50);
    auto load = e->Scenes().LoadSceneAsync(SceneID::MenuHome);
    load->allowSceneActivation = false;
    while (load->progress < 0.9f) {
        // Maps load progress onto the bar from 50 upwards: 0.5 gives 50 + 20 = 70. Progress of 0.9
        // counts as loaded, and the bar then moves to 90 for the waits.
        ShowPercent(50 + static_cast<int>(std::floor(load->progress * 40)));
        co_await engine::Wait(TIME_STEP_WAITING);
    }
    ShowPercent(90);
    co_await WaitForSdk();
    co_await WaitForRemote();
    if (!h.AppOpenEnableGameOpen()) {
        co_await engine::NextFrame();
    } else {
        for (;;) {
            co_await engine::Wait(TIME_STEP_WAITING);
            m_timeWaiting += TIME_STEP_WAITING;
            // Asked before the time limit is tested, so even with the budget already spent the
            // advertisement gets one chance after a single step.
            if (h.IsAppOpenAdsLoaded()) {
                h.ShowAppOpenAds();
                break;
            }
            if (m_timeWaiting > TIME_WAITING) break;
        }
    }
    ShowPercent(100);
    h.LoadChestContentConfig(true);
    // Longer than the bar's 0.2 s tween, so the bar can fill up before the scene changes.
    co_await engine::Wait(0.4);
    load->allowSceneActivation = true;
}

// Unlike LaterStart, waits first and loads afterwards, so the remote wait has ended before the
// main game scene begins to load. No app-open advertisement is tried on this path.
engine::Task GameInitializer::FirstStart() {
    IStartup& h = m_startup;
    engine::Engine* e = GetEngine();
    ShowPercent(50);
    co_await WaitForSdk();
    co_await WaitForRemote();
    auto load = e->Scenes().LoadSceneAsync(SceneID::MainGame);
    load->allowSceneActivation = false;
    while (load->progress < 0.9f) {
        ShowPercent(50 + static_cast<int>(std::floor(load->progress * 40)));
        co_await engine::Wait(TIME_STEP_WAITING);
    }
    ShowPercent(100);
    h.LoadChestContentConfig(true);
    m_prefs.SetInt("first_time_join_game", 1);
    h.LogEvent("first_game_open");
    h.LogLevelStart();
    h.LoadBackgroundMusic();
    co_await engine::Wait(0.4);
    load->allowSceneActivation = true;
}

}  // namespace Brivane

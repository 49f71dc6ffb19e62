// Lives: one is spent to start a level and given back by a win; lost lives come back
// one every 30 minutes of wall-clock time up to five, also while the game is closed;
// a timed unlimited window makes levels free. The countdowns run in memory, tick once
// per second of frame time, and are rebuilt from the saved record at start-up and on
// return from the background.
//
// The lives read the wall clock through a clock of their own that never goes back: it
// follows the wall clock forward, but while the device clock is set behind a moment the
// lives have already seen (that moment is kept across runs) it stands still, moving on
// only with frame time. Setting the clock back and then forward again therefore
// regenerates nothing and never lengthens the unlimited window.
#pragma once
#include <chrono>

#include "framework/PersistentManager.h"

namespace engine {
class PreferenceStore;
}

namespace Brivane {
class EventDispatcher;
}

namespace Brivane::Tessly {

class EarnedRewards;
class ProfileManager;

class LifeManager : public PersistentManager {
  public:
    static constexpr int MAX_LIFE = 5;
    static constexpr int SECONDS_PER_LIFE = 1800;
    static constexpr double TIME_COUNT_STEP = 1.0;
    // Countdown start used when the stored one cannot be read: lives refill.
    static constexpr std::chrono::sys_seconds dtTimeline{
        std::chrono::sys_days{std::chrono::year{2018} / std::chrono::January / 1}};

    // The lives are kept in `profile`'s record; the latest moment seen in `prefs`; a life
    // given back is also put in `earned` for the home screen to fly in.
    LifeManager(EventDispatcher& bus, engine::PreferenceStore& prefs, ProfileManager& profile,
                EarnedRewards& earned)
        : m_bus(bus), m_prefs(prefs), m_profile(profile), m_earned(earned) {}

    // CheckCountDown, then CheckUnimitedLife.
    void Initialize();
    // Recounts the lives regenerated since the stored countdown start.
    void CheckCountDown();
    // Rebuilds the unlimited window from its stored end.
    void CheckUnimitedLife();

    // Level start: one life, unless the unlimited window runs.
    void DecreaseLife();
    // Level won: one life back (up to five), counted for the home screen's fly-in.
    void IncreaseLife();
    // All five lives.
    void RefillLife();
    // Starts an unlimited window, or extends the running one by the added seconds.
    void AddUnimilitedLife(int secondsAdded);

    bool IsUnlimitedLife() const { return m_isUnlimitedLife; }
    bool IsCountingDown() const { return m_isCountingDown; }
    int SecondsRemaining() const { return m_secondRemaining; }
    int SecondsUnlimitedRemaining() const { return m_secondUnlimitedRemaining; }

    // The unlimited tick, then the regeneration tick.
    void Update(float deltaTime) override;

    // Returning from the background (false) recounts both timers from the wall clock
    // and announces the result ("LifeChange"), so that what the screens show follows.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // The lives' "now" (whole seconds, UTC): the wall clock, but never earlier than the
    // latest moment already returned.
    std::chrono::sys_seconds Now();

  private:
    ProfileManager& Profile() { return m_profile; }
    void PostLifeChange();
    std::chrono::sys_seconds WallSeconds() const;
    double FrameTime() const;

    EventDispatcher& m_bus;
    engine::PreferenceStore& m_prefs;
    ProfileManager& m_profile;
    EarnedRewards& m_earned;

    // After every change of Life: restamps the countdown start (`carriedSeconds`
    // before now) and starts or stops the countdown, unless one is already running
    // below five lives.
    void CheckLifeChanged(int carriedSeconds = 0);
    void TickUnlimited(double deltaTime);
    void TickCountDown(double deltaTime);
    void EndUnlimited();
    // Writes the latest moment of Now() to the preference store when it moved.
    void KeepLatestTime();

    bool m_isCountingDown = false;
    int m_secondRemaining = 0;
    double m_timeCount = 0;
    bool m_isUnlimitedLife = false;
    int m_secondUnlimitedRemaining = 0;
    double m_timeCountUnlimitedLife = 0;
    std::chrono::sys_seconds m_unlimitedEnd{};  // the window's end while it runs

    bool m_latestLoaded = false;
    std::chrono::sys_seconds m_latest{};        // the latest moment of Now()
    std::chrono::sys_seconds m_latestStored{};  // what the preference store holds
    double m_latestFrameTime = 0;               // frame time not yet added to m_latest
};

}  // namespace Brivane::Tessly

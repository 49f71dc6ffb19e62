// Life regeneration and the unlimited window, kept in step with the saved record.
#include "profile/LifeManager.h"

#include <algorithm>
#include <optional>

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"
#include "framework/TimeHelper.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/EarnedRewards.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {

using namespace std::chrono;

// A count of seconds as an int, saturated at about 31 years: stored times may lie
// centuries away, and the screens count these seconds down in a float.
int ToInt(long long value) {
    constexpr long long kBound = 1'000'000'000;
    return static_cast<int>(std::clamp(value, -kBound, kBound));
}

std::string Text(sys_seconds time) {
    return TimeHelper::FormatDateTime(time);
}

}  // namespace

sys_seconds LifeManager::WallSeconds() const {
    engine::Engine* engine = GetEngine();
    return floor<seconds>(engine ? engine->Wall().UtcNow() : system_clock::now());
}

// Seconds of frame time since launch: what has surely passed while the game ran.
double LifeManager::FrameTime() const {
    engine::Engine* engine = GetEngine();
    return engine ? engine->Clock().UnscaledTime() : 0.0;
}

void LifeManager::PostLifeChange() {
    m_bus.PostEvent(EventID::LifeChange);
}

sys_seconds LifeManager::Now() {
    if (!m_latestLoaded) {
        m_latestLoaded = true;
        const auto stored =
            TimeHelper::ParseDateTime(m_prefs.GetString(BVPlayerPrefsDefine::LIFE_LATEST_TIME, ""));
        m_latest = m_latestStored = stored.value_or(sys_seconds::min());
        m_latestFrameTime = FrameTime();
    }
    // Frame time moves the latest moment on while the wall clock is behind it. Half a
    // second is held back so that frame time summed apart from the wall clock never
    // runs ahead of a wall clock that is right.
    const double frames = FrameTime() - m_latestFrameTime;
    const long long framed = frames >= 1.5 ? static_cast<long long>(frames - 0.5) : 0;
    const sys_seconds wall = WallSeconds();
    if (wall >= m_latest + seconds(framed)) {
        m_latest = wall;
        m_latestFrameTime = FrameTime();
    } else if (framed > 0) {
        m_latest += seconds(framed);
        m_latestFrameTime += static_cast<double>(framed);
    }
    return m_latest;
}

void LifeManager::KeepLatestTime() {
    if (!m_latestLoaded || m_latest == m_latestStored || m_latest == sys_seconds::min()) return;
    m_prefs.SetString(BVPlayerPrefsDefine::LIFE_LATEST_TIME, Text(m_latest));
    m_latestStored = m_latest;
}

void LifeManager::Initialize() {
    CheckCountDown();
    CheckUnimitedLife();
}

void LifeManager::CheckLifeChanged(int carriedSeconds) {
    const int life = Profile().Life();
    if (life <= MAX_LIFE - 1 && m_isCountingDown) return;
    Profile().SetLifeLastCountdownTime(Text(Now() - seconds(carriedSeconds)));
    KeepLatestTime();
    if (life <= MAX_LIFE - 1) {
        m_isCountingDown = true;
        m_secondRemaining = SECONDS_PER_LIFE - carriedSeconds;
    } else {
        m_isCountingDown = false;
        m_secondRemaining = 0;
    }
}

void LifeManager::CheckCountDown() {
    m_isCountingDown = false;
    m_secondRemaining = 0;
    m_timeCount = 0;
    if (Profile().Life() > MAX_LIFE - 1) return;
    const sys_seconds start =
        TimeHelper::ParseDateTime(Profile().LifeLastCountdownTime()).value_or(dtTimeline);
    const sys_seconds now = Now();
    KeepLatestTime();
    const long long elapsed = (now - start).count();
    if (elapsed < 0) {
        // A start later than any moment the lives have seen (written by a clock that ran
        // ahead): nothing regenerates, and the countdown starts over from now.
        CheckLifeChanged(0);
        return;
    }
    const long long n = elapsed / SECONDS_PER_LIFE;
    const int carried = static_cast<int>(elapsed % SECONDS_PER_LIFE);
    if (n > 0) {
        const long long life = Profile().Life();
        Profile().SetLife(life + n > MAX_LIFE - 1 ? MAX_LIFE : static_cast<int>(life + n));
        // The seconds already counted toward the next life stay counted.
        CheckLifeChanged(carried);
        return;
    }
    m_isCountingDown = true;
    m_secondRemaining = SECONDS_PER_LIFE - carried;
}

void LifeManager::CheckUnimitedLife() {
    const bool wasRunning = m_isUnlimitedLife;
    m_isUnlimitedLife = false;
    m_secondUnlimitedRemaining = 0;
    m_timeCountUnlimitedLife = 0;
    const std::string& text = Profile().LifeUnlimitedTimeEnd();
    const auto end = text.empty() ? std::nullopt : TimeHelper::ParseDateTime(text);
    if (!end) {  // none, or unreadable: the text is left as it is
        if (wasRunning) PostLifeChange();
        return;
    }
    const sys_seconds now = Now();
    KeepLatestTime();
    const long long remaining = (*end - now).count();
    if (remaining <= 0) {
        Profile().SetLifeUnlimitedTimeEnd("");
        PostLifeChange();
        return;
    }
    m_isUnlimitedLife = true;
    m_unlimitedEnd = *end;
    m_secondUnlimitedRemaining = ToInt(remaining);
}

void LifeManager::DecreaseLife() {
    if (m_isUnlimitedLife) return;
    Profile().SetLife(Profile().Life() - 1);
    CheckLifeChanged();
    Profile().SaveLocalUserData(true);
}

void LifeManager::IncreaseLife() {
    if (Profile().Life() > MAX_LIFE - 1) return;
    // Waiting before the change is posted, so a counter that shows it knows it was won.
    m_earned.Add(EarnedRewards::Kind::Life, 1);
    Profile().SetLife(Profile().Life() + 1);
    CheckLifeChanged();
    Profile().SaveLocalUserData(true);
}

void LifeManager::RefillLife() {
    Profile().SetLife(MAX_LIFE);
    m_isCountingDown = false;
    m_secondRemaining = 0;
    Profile().SetLifeLastCountdownTime(Text(Now()));
    KeepLatestTime();
    Profile().SaveLocalUserData(true);
}

void LifeManager::AddUnimilitedLife(int secondsAdded) {
    const sys_seconds now = Now();
    // A second grant never shortens what the player already has.
    const sys_seconds from = m_isUnlimitedLife && m_unlimitedEnd > now ? m_unlimitedEnd : now;
    const sys_seconds end = from + seconds(secondsAdded);
    if (!m_isUnlimitedLife) m_timeCountUnlimitedLife = 0;
    m_isUnlimitedLife = true;
    m_unlimitedEnd = end;
    m_secondUnlimitedRemaining = ToInt((end - now).count());
    Profile().SetLifeUnlimitedTimeEnd(Text(end));
    KeepLatestTime();
    PostLifeChange();  // the screens show the window from now on
}

void LifeManager::Update(float deltaTime) {
    TickUnlimited(deltaTime);
    TickCountDown(deltaTime);
}

void LifeManager::TickUnlimited(double deltaTime) {
    if (!m_isUnlimitedLife) return;
    m_timeCountUnlimitedLife += deltaTime;
    while (m_isUnlimitedLife && m_timeCountUnlimitedLife >= TIME_COUNT_STEP) {
        m_timeCountUnlimitedLife -= TIME_COUNT_STEP;  // the excess counts toward the next second
        --m_secondUnlimitedRemaining;
        // The window ends at its stored end even when the wall clock got there first.
        m_secondUnlimitedRemaining =
            std::min(m_secondUnlimitedRemaining, ToInt((m_unlimitedEnd - Now()).count()));
        if (m_secondUnlimitedRemaining <= 0) EndUnlimited();
    }
}

void LifeManager::EndUnlimited() {
    m_isUnlimitedLife = false;
    m_secondUnlimitedRemaining = 0;
    m_timeCountUnlimitedLife = 0;
    Profile().SetLifeUnlimitedTimeEnd("");
    PostLifeChange();
}

void LifeManager::TickCountDown(double deltaTime) {
    if (!m_isCountingDown) return;
    m_timeCount += deltaTime;
    while (m_isCountingDown && m_timeCount >= TIME_COUNT_STEP) {
        m_timeCount -= TIME_COUNT_STEP;  // the excess counts toward the next second
        if (--m_secondRemaining > 0) continue;
        m_isCountingDown = false;
        m_secondRemaining = 0;
        Profile().SetLife(Profile().Life() + 1);
        CheckLifeChanged();
    }
    if (!m_isCountingDown) m_timeCount = 0;
}

void LifeManager::OnApplicationPause(bool paused) {
    if (paused) {
        Now();
        KeepLatestTime();
        return;
    }
    CheckCountDown();
    CheckUnimitedLife();
    PostLifeChange();  // both countdowns moved on while away
}

void LifeManager::OnApplicationQuit() {
    Now();
    KeepLatestTime();
}

}  // namespace Brivane::Tessly

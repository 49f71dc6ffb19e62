// Life regeneration and the unlimited window, kept in step with the saved record.
#include "profile/LifeManager.h"

#include <cmath>

#include "framework/EventDispatcher.h"
#include "framework/GameServices.h"
#include "framework/TimeHelper.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {

using namespace std::chrono;
using Clock = system_clock;

Clock::time_point UtcNow() {
    engine::Engine* engine =
        GameServices::Engine() ? GameServices::Engine() : SingletonRegistry::BoundEngine();
    return engine ? engine->Wall().UtcNow() : Clock::now();
}

sys_seconds NowSeconds() {
    return floor<seconds>(UtcNow());
}

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return duration<double>(to - from).count();
}

std::string Text(sys_seconds time) {
    return TimeHelper::FormatDateTime(time);
}

ProfileManager& Profile() {
    return ProfileManager::Instance();
}

}  // namespace

void LifeManager::Initialize() {
    CheckCountDown();
    CheckUnimitedLife();
}

void LifeManager::CheckLifeChanged(int carriedSeconds) {
    const int life = Profile().Life();
    if (life <= MAX_LIFE - 1 && m_isCountingDown) return;
    Profile().SetLifeLastCountdownTime(Text(NowSeconds() - seconds(carriedSeconds)));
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
    double elapsed = SecondsBetween(start, UtcNow());
    if (elapsed <= 0) {
        // The device clock went back: nothing regenerates, and the countdown starts over
        // from now so that a restart finds the same countdown.
        CheckLifeChanged(0);
        return;
    }
    const int n =
        static_cast<int>(std::floor(static_cast<float>(elapsed) / static_cast<float>(SECONDS_PER_LIFE)));
    if (n > 0) {
        const int life = Profile().Life();
        Profile().SetLife(life + n > MAX_LIFE - 1 ? MAX_LIFE : life + n);
        elapsed -= static_cast<double>(n) * SECONDS_PER_LIFE;
        // The seconds already counted toward the next life stay counted.
        CheckLifeChanged(static_cast<int>(std::floor(elapsed)));
        return;
    }
    m_isCountingDown = true;
    m_secondRemaining = SECONDS_PER_LIFE - static_cast<int>(std::floor(elapsed));
}

void LifeManager::CheckUnimitedLife() {
    m_isUnlimitedLife = false;
    m_secondUnlimitedRemaining = 0;
    m_timeCountUnlimitedLife = 0;
    const std::string& text = Profile().LifeUnlimitedTimeEnd();
    if (text.empty()) return;
    const auto end = TimeHelper::ParseDateTime(text);
    if (!end) return;  // the text is left as it is
    const double remaining = SecondsBetween(UtcNow(), *end);
    if (remaining < 0) {
        Profile().SetLifeUnlimitedTimeEnd("");
        return;
    }
    m_isUnlimitedLife = true;
    m_secondUnlimitedRemaining = static_cast<int>(std::floor(remaining));
}

void LifeManager::DecreaseLife() {
    if (m_isUnlimitedLife) return;
    Profile().SetLife(Profile().Life() - 1);
    CheckLifeChanged();
    Profile().SaveLocalUserData(true);
}

void LifeManager::IncreaseLife() {
    if (Profile().Life() > MAX_LIFE - 1) return;
    Profile().SetLife(Profile().Life() + 1);
    BVPlayerPrefsDefine::AddEarned(BVPlayerPrefsDefine::EARNED_LIFE, 1);
    CheckLifeChanged();
    Profile().SaveLocalUserData(true);
}

void LifeManager::RefillLife() {
    Profile().SetLife(MAX_LIFE);
    m_isCountingDown = false;
    m_secondRemaining = 0;
    Profile().SetLifeLastCountdownTime(Text(NowSeconds()));
    Profile().SaveLocalUserData(true);
}

void LifeManager::AddUnimilitedLife(int secondsAdded) {
    const sys_seconds now = NowSeconds();
    sys_seconds from = now;
    if (m_isUnlimitedLife) {
        // A second grant never shortens what the player already has.
        if (const auto end = TimeHelper::ParseDateTime(Profile().LifeUnlimitedTimeEnd()); end && *end > now)
            from = *end;
    }
    const sys_seconds end = from + seconds(secondsAdded);
    if (!m_isUnlimitedLife) m_timeCountUnlimitedLife = 0;
    m_isUnlimitedLife = true;
    m_secondUnlimitedRemaining = static_cast<int>((end - now).count());
    Profile().SetLifeUnlimitedTimeEnd(Text(end));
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
        if (--m_secondUnlimitedRemaining <= 0) EndUnlimited();
    }
}

void LifeManager::EndUnlimited() {
    m_isUnlimitedLife = false;
    m_secondUnlimitedRemaining = 0;
    m_timeCountUnlimitedLife = 0;
    Profile().SetLifeUnlimitedTimeEnd("");
    EventDispatcher::Instance().PostEvent(EventID::LifeChange);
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
    if (paused) return;
    CheckCountDown();
    CheckUnimitedLife();
}

}  // namespace Brivane::Tessly

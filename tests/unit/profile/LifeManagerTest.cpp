// Lives: recount from the stored start (also across a restart and a clock moved
// back), the per-second tick, spending and returning, and the unlimited window.
#include "ProfileFixture.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/EarnedRewards.h"

namespace Brivane::Tessly::ProfileTest {
namespace {

class LifeManagerTest : public ProfileFixture {
  protected:
    // A stored record with `life` lives and a countdown started `ago` before now.
    void StoreLives(int life, seconds ago) {
        UserDataModel stored;
        stored.Life = life;
        stored.LifeLastCountdownTime = TextAgo(ago);
        PutOnDisk(stored);
    }
    void StartUp() {
        Profile().Initialize();
        Lives().Initialize();
    }
};

TEST_F(LifeManagerTest, RecountFromTheStoredStart) {
    struct Case {
        int life;
        seconds ago;
        int lifeAfter;
        int remaining;  // 0 when not counting
    };
    const Case cases[] = {
        {3, 65min, 5, 0}, {2, 45min, 3, 900}, {4, 10min, 4, 1200}, {5, 300min, 5, 0}, {0, 95min, 3, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.life) + " lives, " + std::to_string(c.ago.count()) + " s ago");
        Restart();
        fs::remove_all(m_dir);
        StoreLives(c.life, c.ago);
        StartUp();
        EXPECT_EQ(Profile().Life(), c.lifeAfter);
        EXPECT_EQ(Lives().IsCountingDown(), c.remaining > 0);
        EXPECT_EQ(Lives().SecondsRemaining(), c.remaining);
        if (c.remaining == 0) continue;
        // A restart shows the same time to the next life.
        m_engine->Advance(0.3);
        Restart();
        StartUp();
        EXPECT_EQ(Profile().Life(), c.lifeAfter);
        EXPECT_EQ(Lives().SecondsRemaining(), c.remaining);
    }
}

TEST_F(LifeManagerTest, AnUnreadableStartRefillsAndAClockMovedBackRegeneratesNothing) {
    UserDataModel stored;
    stored.Life = 1;
    stored.LifeLastCountdownTime = "03/01/2025 11:00:00";
    PutOnDisk(stored);
    StartUp();
    EXPECT_EQ(Profile().Life(), 5);

    Restart();
    fs::remove_all(m_dir);
    StoreLives(2, -2h);  // the start lies in the future: the clock went back
    StartUp();
    EXPECT_EQ(Profile().Life(), 2);
    EXPECT_EQ(Lives().SecondsRemaining(), 1800);
    EXPECT_EQ(Profile().LifeLastCountdownTime(), TimeHelper::FormatDateTime(Now()));
    m_engine->Advance(600.2);
    Restart();
    StartUp();
    EXPECT_EQ(Lives().SecondsRemaining(), 1200);
}

TEST_F(LifeManagerTest, ATickedLifeTakesThirtyMinutesAndIsNotCountedTwice) {
    StartUp();
    Lives().DecreaseLife();  // 5 → 4 starts the countdown
    EXPECT_EQ(Profile().Life(), 4);
    EXPECT_EQ(Lives().SecondsRemaining(), 1800);
    m_engine->Advance(60.0);
    Lives().DecreaseLife();  // a second start does not restart it
    EXPECT_EQ(Profile().Life(), 3);
    EXPECT_EQ(Lives().SecondsRemaining(), 1740);

    m_engine->Advance(1739.5);
    EXPECT_EQ(Profile().Life(), 3);
    m_engine->Advance(1.0);
    EXPECT_EQ(Profile().Life(), 4);
    EXPECT_EQ(Lives().SecondsRemaining(), 1800);

    Lives().OnApplicationPause(true);
    Lives().OnApplicationPause(false);
    EXPECT_EQ(Profile().Life(), 4);
    EXPECT_GE(Lives().SecondsRemaining(), 1799);
}

TEST_F(LifeManagerTest, WinsRefillsAndTheEarnedCounter) {
    StartUp();
    Lives().IncreaseLife();  // already full
    EXPECT_EQ(Profile().Life(), 5);
    EXPECT_EQ(S().Earned().Peek(EarnedRewards::Kind::Life), 0);
    Lives().DecreaseLife();
    Lives().DecreaseLife();
    Lives().IncreaseLife();
    EXPECT_EQ(Profile().Life(), 4);
    EXPECT_EQ(S().Earned().Peek(EarnedRewards::Kind::Life), 1);
    Lives().RefillLife();
    EXPECT_EQ(Profile().Life(), 5);
    EXPECT_FALSE(Lives().IsCountingDown());
}

TEST_F(LifeManagerTest, AnUnlimitedWindowFollowsTheWallClockAcrossTheBackground) {
    StartUp();
    Lives().AddUnimilitedLife(3600);
    EXPECT_EQ(Profile().LifeUnlimitedTimeEnd(), "2025-03-01T13:00:00");
    Lives().DecreaseLife();  // free while the window runs
    EXPECT_EQ(Profile().Life(), 5);

    Lives().OnApplicationPause(true);
    m_engine->Wall().Set(time_point_cast<system_clock::duration>(kStart + 20min));
    Lives().OnApplicationPause(false);
    EXPECT_EQ(Lives().SecondsUnlimitedRemaining(), 2400);

    // A second grant extends the window instead of replacing it.
    Lives().AddUnimilitedLife(600);
    EXPECT_EQ(Profile().LifeUnlimitedTimeEnd(), "2025-03-01T13:10:00");
    EXPECT_EQ(Lives().SecondsUnlimitedRemaining(), 3000);

    m_engine->Advance(2999.5);
    EXPECT_TRUE(Lives().IsUnlimitedLife());
    m_engine->Advance(1.0);
    EXPECT_FALSE(Lives().IsUnlimitedLife());
    EXPECT_EQ(Profile().LifeUnlimitedTimeEnd(), "");

    // A window whose end passed while the game was closed is cleared.
    Lives().AddUnimilitedLife(60);
    m_engine->Advance(0.3);
    Restart(2min);
    StartUp();
    EXPECT_FALSE(Lives().IsUnlimitedLife());
    EXPECT_EQ(Profile().LifeUnlimitedTimeEnd(), "");
}

TEST_F(LifeManagerTest, StoredTimesAtTheEndsOfTheCalendarAreCountedWithoutOverflow) {
    UserDataModel stored;
    stored.Life = 2;
    stored.LifeLastCountdownTime = "0001-01-01T00:00:00";
    stored.LifeUnlimitedTimeEnd = "9999-12-31T23:59:59";
    PutOnDisk(stored);
    StartUp();
    EXPECT_EQ(Profile().Life(), 5);
    EXPECT_FALSE(Lives().IsCountingDown());
    EXPECT_TRUE(Lives().IsUnlimitedLife());
    EXPECT_EQ(Lives().SecondsUnlimitedRemaining(), 1'000'000'000);  // saturated, not wrapped
    m_engine->Advance(2.0);
    EXPECT_TRUE(Lives().IsUnlimitedLife());
}

}  // namespace
}  // namespace Brivane::Tessly::ProfileTest

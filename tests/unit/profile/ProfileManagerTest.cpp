// The saved record: first start, coalesced saves, the level-scene rule, unreadable
// files kept aside, an earlier copy loaded, a record that cannot be read left alone,
// every change on the disk by the background, the coin pipeline and re-seeding.
#include <sys/resource.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ProfileFixture.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"
#include "profile/BVPlayerPrefsDefine.h"
#include "profile/ProfileTracking.h"

namespace Brivane::Tessly::ProfileTest {
namespace {

// Runs the profile manager on save files in a temporary folder, with the engine clock moved by
// hand. The usual path is to put a record on disk, initialise, change a value, advance past the
// write window, and then compare the write count and the decoded file with the record in memory.
// Changes take effect in memory at once, while the file follows later, so a test has to advance or
// send a background or quit call before it reads the disk.
class ProfileManagerTest : public ProfileFixture {};

TEST_F(ProfileManagerTest, FirstStartSeedsANewPlayerAndWritesIt) {
    Profile().Initialize();
    const ChestContentBlockStep* first = FirstChestStep();
    ASSERT_NE(first, nullptr);
    const UserDataModel& r = Profile().UserData();
    EXPECT_EQ(r.Level, 1);
    EXPECT_EQ(r.Life, 5);
    EXPECT_EQ(r.Point, 1);
    EXPECT_EQ(r.Coin, 100);
    EXPECT_EQ(r.CurrentChestContentIndex, 1);
    EXPECT_EQ(r.LuckyBoardData.DayLuckyBoard, -1);
    // Theme and tiles come from the first chest step, so the expected values are read from the
    // same config and not written out here.
    EXPECT_EQ(r.ListThemeID, std::vector<std::int32_t>{first->ThemeId});
    EXPECT_EQ(r.CurrentThemeID, first->ThemeId);
    EXPECT_EQ(r.ListTileID, first->ListTile);
    EXPECT_EQ(r.FirstTimePlayGame, "2025-03-01T12:00:00");  // local time; the offset is 0 here
    EXPECT_TRUE(Profile().HasPendingWrite());

    // Long enough for the delayed write: the new record was pending above and is on disk after
    // this.
    m_engine->Advance(0.25);
    EXPECT_EQ(Profile().WriteCount(), 1);
    EXPECT_EQ(OnDisk(), r);
    // Members are written by name, in the record's order.
    const auto json = engine::ToJson(r);
    EXPECT_EQ(json.begin().key(), "Point");
    EXPECT_EQ((--json.end()).key(), "GoldenQuestStart");
    // First key, last key and count pin the layout of the saved record. A member added to or
    // removed from it has to be matched here.
    EXPECT_EQ(json.size(), 42u);

    Profile().SetLevel(9);
    // The level must reach the disk before the restart, since the new session knows only what the
    // folder holds.
    m_engine->Advance(0.25);
    Restart();
    Profile().Initialize();
    EXPECT_EQ(Profile().Level(), 9);
    EXPECT_EQ(Profile().WriteCount(), 0);  // a found record is not rewritten
}

TEST_F(ProfileManagerTest, SavesWithinTheWindowAreCarriedByOneWrite) {
    Profile().Initialize();
    // Lets the write of the new player's record finish, so that the counts below belong to this
    // test's own changes.
    m_engine->Advance(1.0);
    const int writes = Profile().WriteCount();

    Profile().SetLevel(4);  // accepted
    m_engine->Advance(0.1);
    Profile().SetIsFinishTutGameplay(true);  // forced, but inside the window: dropped
    m_engine->Advance(0.05);
    // At 0.15 s after the accepted save nothing is written yet; at 0.25 s there is exactly one
    // write.
    EXPECT_EQ(Profile().WriteCount(), writes);
    m_engine->Advance(0.1);
    EXPECT_EQ(Profile().WriteCount(), writes + 1);
    EXPECT_EQ(OnDisk().Level, 4);
    // The second request was dropped but its change was not: the write takes the record as it
    // stands when it runs, so both values are in the file.
    EXPECT_TRUE(OnDisk().IsFinishTutGameplay);

    m_engine->Advance(1.0);
    EXPECT_EQ(Profile().WriteCount(), writes + 1);  // nothing further was accepted
}

TEST_F(ProfileManagerTest, InTheLevelSceneOnlyForcedSavesAreAccepted) {
    m_engine->Scenes().Register(3, "MainGame", [](engine::Node&) {});
    m_engine->Scenes().LoadScene(3);
    // The step lets the scene change take effect. The assertion after it matters because the
    // stricter save rule applies only while the level scene is active.
    m_engine->Step(0);
    ASSERT_EQ(m_engine->Scenes().ActiveIndex(), 3);
    Profile().Initialize();
    // Leaves no earlier save pending, so HasPendingWrite below speaks for the two unforced setters
    // alone.
    m_engine->Advance(60.0);
    const int writes = Profile().WriteCount();

    Profile().SetPoint(7);  // unforced
    Profile().SetIsRated(true);
    EXPECT_FALSE(Profile().HasPendingWrite());
    m_engine->Advance(1.0);
    EXPECT_EQ(Profile().WriteCount(), writes);

    // A new player has 100 coins, so spending 10 is covered.
    Profile().CurrencyCoinSpend(10, ProfileManager::CURRENCY_BOOSTER);  // forced
    m_engine->Advance(0.3);
    EXPECT_EQ(Profile().WriteCount(), writes + 1);
    EXPECT_EQ(OnDisk().Point, 7);  // the forced write carries what was dropped before
}

TEST_F(ProfileManagerTest, AnUnreadableFileIsKeptAsideAndAFreshRecordStarts) {
    struct Case {
        const char* name;
        bool readableContainer;  // the save file opens, but its entry is no record
        std::string content;
    };
    const Case cases[] = {
        {"damaged bytes", false, "definitely not an encrypted file"},
        {"entry not JSON", true, "{not json"},
        {"entry not a record", true, "[1,2,3]"},
        {"entry empty", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new session first and an emptied folder after it, so no file of the
        // case before can be counted.
        Restart();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (c.readableContainer) {
            // Saved through the storage, so the file itself opens and the fault lies in its entry.
            // The other branch writes raw bytes, so that the file cannot be opened as a save at
            // all.
            ASSERT_TRUE(S().Saves().Save("user_data", "MyData", c.content));
        } else {
            std::ofstream(m_dir / "user_data", std::ios::binary) << c.content;
        }
        // Taken before Initialize, which moves the file aside, so the copy can be compared byte
        // for byte.
        const std::string before = ReadRaw(m_dir / "user_data");

        Profile().Initialize();
        EXPECT_EQ(Profile().Level(), 1);
        m_engine->Advance(0.25);
        EXPECT_EQ(OnDisk(), Profile().UserData());

        int aside = 0;
        for (const auto& e : fs::directory_iterator(m_dir)) {
            const std::string name = e.path().filename().string();
            // A match at position 0 tests the start of the name. The stamp is the fixture's fixed
            // start, 2025-03-01 12:00:00 UTC, and whatever follows it is left open.
            if (name.rfind("user_data.unreadable-20250301T120000Z", 0) == 0) {
                ++aside;
                EXPECT_EQ(ReadRaw(e.path()), before);
            }
            // The bad file must not turn up under a second name as well.
            EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
        }
        EXPECT_EQ(aside, 1);
        EXPECT_EQ(Profile().Notice(), ProfileManager::RecordNotice::StartedAfresh);
    }
}

TEST_F(ProfileManagerTest, ANewestCopyThatIsNoRecordGivesWayToTheOneSavedBefore) {
    UserDataModel stored;
    stored.Level = 6;
    PutOnDisk(stored);
    // The second save becomes the newest copy, and the good record with level 6 is left as the one
    // before it.
    ASSERT_TRUE(S().Saves().Save("user_data", "MyData", "[1,2,3]"));
    Profile().Initialize();
    EXPECT_EQ(Profile().Level(), 6);
    EXPECT_EQ(Profile().Notice(), ProfileManager::RecordNotice::Recovered);
    m_engine->Advance(0.25);
    // OnDisk parses the newest copy, so this also shows that the recovered record has taken the
    // place of the bad one.
    EXPECT_EQ(OnDisk().Level, 6);
    int aside = 0;
    for (const auto& e : fs::directory_iterator(m_dir))
        if (e.path().filename().string().rfind("user_data.unreadable-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
    Restart();
    Profile().Initialize();
    EXPECT_EQ(Profile().Level(), 6);
    // The recovery is reported once; the next start finds an ordinary record.
    EXPECT_EQ(Profile().Notice(), ProfileManager::RecordNotice::None);
}

// No file handle left at start-up: the record is not taken for damage. The game runs on a
// new record that is never written over the file, and the file is read again later.
TEST_F(ProfileManagerTest, ARecordThatCannotBeReadIsLeftAloneAndReadAgainLater) {
#ifdef TESSLY_SANITIZED
    GTEST_SKIP() << "the sanitizer runtime needs file handles of its own";
#endif
    UserDataModel stored;
    stored.Level = 9;
    PutOnDisk(stored);
    const std::string before = ReadRaw(m_dir / "user_data");
    Restart();
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    // Only the soft limit is lowered, so the loop below ends after a few hundred handles and the
    // old value can be restored without extra rights.
    low.rlim_cur = 256;
    ::setrlimit(RLIMIT_NOFILE, &low);
    std::vector<int> held;
    // Duplicates descriptor 0 until the process has no handle left, so that opening the save file
    // fails although the file is intact. Descriptor 0 has to be open for this to work.
    for (int fd; (fd = ::dup(0)) >= 0;) held.push_back(fd);
    Profile().Initialize();
    Profile().SetLevel(2);
    // Kept in a variable and checked later, when handles are available again.
    const bool written = Profile().WriteNow();
    // Handles and limit are given back before the first check: ReadRaw needs a handle, and the
    // limit holds for the whole process, including the tests that run after this one.
    for (int fd : held) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_FALSE(written);
    EXPECT_EQ(Profile().Level(), 2);
    EXPECT_EQ(Profile().Notice(), ProfileManager::RecordNotice::NotRead);
    EXPECT_EQ(Profile().WriteCount(), 0);
    // Compared inside EXPECT_TRUE, so a failure does not print the raw bytes of the file.
    EXPECT_TRUE(ReadRaw(m_dir / "user_data") == before);

    // The handles are back: the next save reads the record instead of writing over it.
    m_engine->Advance(6.0);
    Profile().SetLevel(3);
    m_engine->Advance(0.3);
    // Level 3 was set on the temporary record. Reading the file replaces that record, so 9 comes
    // back and nothing is written.
    EXPECT_EQ(Profile().Level(), 9);
    EXPECT_EQ(Profile().WriteCount(), 0);
    EXPECT_TRUE(ReadRaw(m_dir / "user_data") == before);
    // From here on saving works as usual, now on top of the record that was read.
    Profile().SetLevel(10);
    m_engine->Advance(0.3);
    EXPECT_EQ(OnDisk().Level, 10);
}

// Every change asks for a save; one dropped in the level scene is still written when the
// game goes to the background. Boosters the player owns are written by themselves.
TEST_F(ProfileManagerTest, EveryChangeReachesTheDiskByTheBackgroundAtTheLatest) {
    m_engine->Scenes().Register(3, "MainGame", [](engine::Node&) {});
    m_engine->Scenes().LoadScene(3);
    m_engine->Step(0);
    Profile().Initialize();
    m_engine->Advance(1.0);

    // A booster count forces its save, so it gets through even in the level scene.
    Profile().SetUndoCount(4);
    m_engine->Advance(0.3);
    EXPECT_EQ(OnDisk().UndoCount, 4);

    Profile().SetGold(7);
    Profile().SetChestCoinCount(2);
    // Change with false is the general unforced edit; it must be carried to the disk just like the
    // two setters before it.
    Profile().Change(false, [](UserDataModel& r) { r.ListTileID.push_back(77); });
    m_engine->Advance(1.0);
    EXPECT_EQ(OnDisk().Gold, 0);  // unforced, in the level scene
    const int writes = Profile().WriteCount();
    // Going to the background writes without waiting for the clock and regardless of the scene
    // rule, and one write carries the three changes.
    Profile().OnApplicationPause(true);
    EXPECT_EQ(Profile().WriteCount(), writes + 1);
    const UserDataModel disk = OnDisk();
    EXPECT_EQ(disk.Gold, 7);
    EXPECT_EQ(disk.ChestCoinCount, 2);
    EXPECT_EQ(disk.ListTileID.back(), 77);
    Profile().OnApplicationPause(true);  // nothing new: nothing written
    Profile().OnApplicationQuit();
    EXPECT_EQ(Profile().WriteCount(), writes + 1);
}

TEST_F(ProfileManagerTest, AnAcceptedSaveIsWrittenAtOnceOnBackgroundAndQuit) {
    Profile().Initialize();
    m_engine->Advance(1.0);
    // The first round flushes through pause with level 20, the second through quit with level 21.
    for (int quit = 0; quit < 2; ++quit) {
        const int writes = Profile().WriteCount();
        Profile().SetLevel(20 + quit);
        ASSERT_TRUE(Profile().HasPendingWrite());
        if (quit) {
            Profile().OnApplicationQuit();
        } else {
            Profile().OnApplicationPause(true);
        }
        EXPECT_FALSE(Profile().HasPendingWrite());
        EXPECT_EQ(Profile().WriteCount(), writes + 1);
        EXPECT_EQ(OnDisk().Level, 20 + quit);
        m_engine->Advance(1.0);
        EXPECT_EQ(Profile().WriteCount(), writes + 1);  // the delayed write does not run again
    }
    // A change saved just after an early flush is written at the window's end, not lost.
    Profile().SetLevel(30);
    // This flush happens inside the write window, so the change 0.05 s later meets a window that
    // is still running.
    Profile().OnApplicationPause(true);
    m_engine->Advance(0.05);
    Profile().SetLevel(31);
    Profile().SaveLocalUserData(true);
    m_engine->Advance(0.3);
    EXPECT_FALSE(Profile().HasPendingWrite());
    EXPECT_EQ(OnDisk().Level, 31);
}

TEST_F(ProfileManagerTest, CoinEarnReportsTheLevelBeforeChangingTheBalance) {
    Profile().Initialize();
    m_engine->Advance(1.0);
    Profile().SetLevel(7);
    // Leaves nothing pending, so the pending write checked at the end must come from the earned
    // coins.
    m_engine->Advance(1.0);

    std::vector<ProfileTrackingCall> calls;
    int coinAtReport = -1;
    Profile().Reports().SetObserver([&](const ProfileTrackingCall& call) {
        calls.push_back(call);
        // Reads the balance while the report is being made: 100 here and 120 afterwards prove the
        // order.
        coinAtReport = Profile().Coin();
    });
    int posts = 0;
    S().Bus().RegisterListener(BVEventID::CoinChanged,
                               EventHandler::Free(&posts, [&](const EventParam&) { ++posts; }));

    Profile().CurrencyCoinEarn(20, ProfileManager::CURRENCY_LEVEL, 0);
    // The observer refers to locals of this test, so it is removed before they go out of scope.
    Profile().Reports().SetObserver(nullptr);

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Operation, "LogVirtualCurrencyEarn");
    EXPECT_EQ(calls[0].Name, "coin");
    // The last value is the profile's level 7, not the 0 passed to the call.
    EXPECT_EQ(calls[0].Values, (std::vector<std::string>{"20", "level", "7"}));
    EXPECT_EQ(coinAtReport, 100);
    EXPECT_EQ(Profile().Coin(), 120);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(Profile().HasPendingWrite());
}

TEST_F(ProfileManagerTest, PropertyReadRulesBoostersAndOwnership) {
    UserDataModel stored;
    stored.Level = -5;
    stored.PopCount = 2;
    stored.ListThemeID = {1, 4};
    stored.ListTileID = {3};
    PutOnDisk(stored);
    Profile().Initialize();

    EXPECT_EQ(Profile().Level(), 1);
    // The stored -5 is corrected in the record itself, not just in what the getter returns.
    EXPECT_EQ(Profile().UserData().Level, 1);
    EXPECT_EQ(Profile().Decorate_CurrentLevel(), 1);
    Profile().SetLevel(14);
    // Two Pop boosters are in stock and no Undo, and both flags of the pair swap between the two
    // cases.
    EXPECT_EQ(Profile().IsBoosterAvailable(BoosterType::Pop), std::make_pair(true, false));
    EXPECT_EQ(Profile().IsBoosterAvailable(BoosterType::Undo), std::make_pair(false, true));
    EXPECT_TRUE(Profile().IsThemeUnlocked(4));
    EXPECT_FALSE(Profile().IsThemeUnlocked(2));
    EXPECT_TRUE(Profile().IsTileUnlocked(3));

    std::vector<ProfileTrackingCall> calls;
    Profile().Reports().SetObserver([&](const ProfileTrackingCall& call) { calls.push_back(call); });
    Profile().UpgradeDecorateItem(5, 3);
    // A second upgrade of the same item replaces its level, even with a lower one, and adds no
    // second entry to the list.
    Profile().UpgradeDecorateItem(5, 2);
    Profile().Reports().SetObserver(nullptr);
    EXPECT_EQ(Profile().DecorateLevelItem(5), 2);
    EXPECT_EQ(Profile().DecorateData().ListItemUnlocked.size(), 1u);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Name, "decorate_upgrate_item");
    EXPECT_EQ(calls[1].Name, "decorate_completed_item");
    // The level reported is the decoration's 1, not the player's 14.
    EXPECT_EQ(calls[1].Values, (std::vector<std::string>{"level", "1", "id", "5"}));
}

TEST_F(ProfileManagerTest, ReseedingRunsOncePerPreferenceStore) {
    UserDataModel stored;
    // More themes and tiles than a new player gets, so that re-seeding has something to take away.
    stored.ListThemeID = {1, 2, 3};
    stored.ListTileID = {1, 2, 3, 40, 41};
    stored.CurrentThemeID = 3;
    PutOnDisk(stored);
    Profile().Initialize();
    const ChestContentBlockStep* first = FirstChestStep();
    ASSERT_NE(first, nullptr);

    Profile().ForceDefaultData();
    EXPECT_EQ(Profile().ListThemeID(), std::vector<std::int32_t>{first->ThemeId});
    EXPECT_EQ(Profile().ListTileID(), first->ListTile);
    // The marker is kept in the preference store, apart from the saved record, and it is what
    // stops the second call.
    EXPECT_EQ(S().Prefs().GetInt(BVPlayerPrefsDefine::FIRST_TIME_FORCE_DEFAULT_DATA), 1);

    Profile().Change(false, [](UserDataModel& r) { r.ListThemeID.push_back(9); });
    Profile().ForceDefaultData();
    // One seeded theme plus theme 9 makes two; a second re-seeding would have brought it back to
    // one.
    EXPECT_EQ(Profile().ListThemeID().size(), 2u);  // guarded: untouched
}

}  // namespace
}  // namespace Brivane::Tessly::ProfileTest

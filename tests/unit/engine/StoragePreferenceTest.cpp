// The preference store: values survive a reopen, ints and strings share one key space,
// a damaged database is moved aside with a message instead of losing the game, and writes
// a full disk refuses wait in memory without anything being set aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessly-prefs-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        m_previousSink = engine::Log::SetSink(
            [this](engine::LogLevel, std::string_view m) { m_log += std::string(m) + "\n"; });
    }
    void TearDown() override {
        engine::Log::SetSink(m_previousSink);
        fs::remove_all(m_dir);
    }
    int CountDamaged() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(m_dir)) {
            if (e.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0) ++n;
        }
        return n;
    }

    fs::path m_dir;
    std::string m_log;
    engine::Log::Sink m_previousSink;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopen) {
    {
        auto prefs = PreferenceStore::InFolder(m_dir);
        EXPECT_EQ(prefs.Path(), m_dir / "prefs.sqlite");
        EXPECT_FALSE(prefs.IsInMemory());
        prefs.SetInt("sound_status", 0);
        prefs.SetInt("earned_coin", INT_MIN);
        prefs.SetString("daily_reward_day", "5/1/2024 10:00:00 AM");
        prefs.SetString("it's \"quoted\"; DROP TABLE prefs;--", "ünïcode\n");
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
    }
    PreferenceStore prefs(m_dir / "prefs.sqlite");
    EXPECT_EQ(prefs.GetInt("sound_status", 1), 0);
    EXPECT_EQ(prefs.GetInt("earned_coin"), INT_MIN);
    EXPECT_EQ(prefs.GetString("daily_reward_day"), "5/1/2024 10:00:00 AM");
    EXPECT_EQ(prefs.GetString("it's \"quoted\"; DROP TABLE prefs;--"), "ünïcode\n");
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_EQ(prefs.GetInt("music_status", 1), 1);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("sound_status"));
    EXPECT_TRUE(m_log.empty()) << m_log;
}

TEST_F(PreferenceStoreTest, IntsAndStringsShareKeysAndTheLastSetWins) {
    auto prefs = PreferenceStore::InMemory();
    EXPECT_TRUE(prefs.IsInMemory());
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_EQ(prefs.GetInt("k", 7), 7);
    EXPECT_EQ(prefs.GetString("k", "dflt"), "dflt");

    prefs.SetInt("k", 12);
    EXPECT_TRUE(prefs.HasKey("k"));
    EXPECT_EQ(prefs.GetString("k", "dflt"), "dflt");  // an int is not a string
    prefs.SetString("k", "12");
    EXPECT_EQ(prefs.GetInt("k", 7), 7);  // nor a numeric-looking string an int
    EXPECT_EQ(prefs.GetString("k"), "12");
    prefs.SetString("k", "");
    EXPECT_TRUE(prefs.HasKey("k"));  // an empty string is still a value
    prefs.SetInt("k", -3);
    EXPECT_EQ(prefs.GetInt("k"), -3);
    prefs.DeleteKey("k");
    EXPECT_FALSE(prefs.HasKey("k"));
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarted) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path&);
    };
    const Case cases[] = {
        {"garbage", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(8192, 'G'); }},
        {"torn pages",
         [](const fs::path& p) {
             // Keep the valid header page, scribble over the table pages behind it.
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(4096);
             f << std::string(4096, '\x5a');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        {
            auto prefs = PreferenceStore::InFolder(m_dir);
            for (int i = 0; i < 200; ++i) prefs.SetString("key" + std::to_string(i), std::string(40, 'v'));
        }
        // A clean close folds the write-ahead log into the main file, so the damage hits real pages.
        ASSERT_FALSE(fs::exists(m_dir / "prefs.sqlite-wal"));
        c.damage(m_dir / "prefs.sqlite");
        m_log.clear();
        {
            auto prefs = PreferenceStore::InFolder(m_dir);
            EXPECT_FALSE(prefs.IsInMemory());
            EXPECT_NE(m_log.find(m_dir.string() + "/prefs.sqlite"), std::string::npos) << m_log;
            EXPECT_NE(m_log.find("moved the damaged"), std::string::npos) << m_log;
            EXPECT_EQ(CountDamaged(), 1);
            EXPECT_FALSE(prefs.HasKey("key1"));
            prefs.SetInt("sound_status", 0);
        }
        EXPECT_EQ(PreferenceStore::InFolder(m_dir).GetInt("sound_status", 1), 0);
    }
}

// A disk that takes no more bytes (here no file may grow) is no damage: the file is kept as
// it was, changes are read back from memory, and they are written once the disk takes them.
TEST_F(PreferenceStoreTest, WritesTheDiskRefusesWaitAndNothingIsSetAside) {
    for (const bool fullAtStart : {true, false}) {
        SCOPED_TRACE(fullAtStart ? "full when the store opens" : "full while it runs");
        fs::remove_all(m_dir);
        {
            auto prefs = PreferenceStore::InFolder(m_dir);
            prefs.SetString("analytics_device_id", "d1");
            prefs.SetInt("free_booster_undo", 1);
            prefs.SetInt("free_booster_pop", 1);
        }
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit full{0, limit.rlim_max}, room{limit.rlim_max, limit.rlim_max};
            if (fullAtStart) ::setrlimit(RLIMIT_FSIZE, &full);
            auto prefs = PreferenceStore::InFolder(m_dir);
            if (!fullAtStart) ::setrlimit(RLIMIT_FSIZE, &full);
            bool ok = !prefs.IsInMemory() && prefs.GetString("analytics_device_id") == "d1" &&
                      prefs.GetInt("free_booster_undo") == 1;
            prefs.SetInt("sound_status", 0);
            prefs.DeleteKey("free_booster_pop");
            ok = ok && prefs.HasUnwrittenChanges() && prefs.GetInt("sound_status", 1) == 0 &&
                 !prefs.HasKey("free_booster_pop") && !prefs.Flush();
            // Room again: the next flush writes what waited.
            ::setrlimit(RLIMIT_FSIZE, &room);
            ok = ok && prefs.Flush() && !prefs.HasUnwrittenChanges();
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(CountDamaged(), 0);
        auto prefs = PreferenceStore::InFolder(m_dir);
        EXPECT_EQ(prefs.GetString("analytics_device_id"), "d1");
        EXPECT_EQ(prefs.GetInt("free_booster_undo"), 1);
        EXPECT_EQ(prefs.GetInt("sound_status", 1), 0);
        EXPECT_FALSE(prefs.HasKey("free_booster_pop"));
    }
}

TEST_F(PreferenceStoreTest, UnusableFolderFallsBackToMemory) {
    fs::create_directories(m_dir);
    std::ofstream(m_dir / "not-a-folder") << "x";
    PreferenceStore prefs(m_dir / "not-a-folder" / "prefs.sqlite");
    EXPECT_TRUE(prefs.IsInMemory());
    EXPECT_NE(m_log.find("in memory only"), std::string::npos) << m_log;
    prefs.SetInt("sound_status", 0);
    EXPECT_EQ(prefs.GetInt("sound_status", 1), 0);
}

}  // namespace

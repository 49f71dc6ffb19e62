// The storage layer's writer thread: a save or a preference change handed to it is seen at
// once, waits off the caller's thread, joins the ones still waiting, and is on the disk after
// a flush; a write the disk refuses is reported and tried again; the save key is derived
// ahead on a worker and never twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/storage/DiskWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"

namespace fs = std::filesystem;
using engine::DiskWriter;
using engine::PreferenceStore;
using engine::SaveStorage;

namespace {

const engine::SaveSettings kSettings{"correct horse", 1000};

class StorageWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessly-writer-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Keeps the writer busy until Release(), so what was handed over meanwhile is still waiting.
    void Hold(DiskWriter& writer) {
        m_gate = std::promise<void>();
        writer.Post([opened = m_gate.get_future().share()] { opened.wait(); });
    }
    void Release() { m_gate.set_value(); }

    fs::path m_dir;
    std::promise<void> m_gate;
};

TEST_F(StorageWriterTest, SavesAreSeenAtOnceJoinWhileTheyWaitAndAreOnTheDiskAfterAFlush) {
    {
        SaveStorage storage(m_dir, kSettings);
        ASSERT_TRUE(storage.Save("user_data", "MyData", "0"));
    }
    DiskWriter writer;
    SaveStorage storage(m_dir, kSettings);
    storage.UseWriter(&writer);
    std::vector<bool> done;
    Hold(writer);
    for (const char* value : {"1", "2", "3"})
        storage.SaveLater("user_data", "MyData", value, [&](bool ok) { done.push_back(ok); });
    storage.SaveLater("user_data", "Other", "x");
    storage.SaveLater("RemoteConfigData", SaveStorage::kDefaultKey, "settings");

    // Nothing has reached the disk, and every read sees the newest value.
    EXPECT_TRUE(SaveStorage(m_dir, kSettings).Load("user_data", "MyData").value == "0");
    EXPECT_FALSE(fs::exists(m_dir / "RemoteConfigData"));
    EXPECT_EQ(storage.Load("user_data", "MyData").value, "3");
    EXPECT_TRUE(storage.KeyExists("user_data", "Other"));
    EXPECT_TRUE(storage.Exists("RemoteConfigData"));
    EXPECT_TRUE(storage.HasWaitingSaves());
    EXPECT_TRUE(done.empty());

    Release();
    storage.Flush();
    EXPECT_FALSE(storage.HasWaitingSaves());
    EXPECT_EQ(done, (std::vector<bool>{true, true, true}));
    SaveStorage reader(m_dir, kSettings);
    EXPECT_EQ(reader.Load("user_data", "MyData").value, "3");
    EXPECT_EQ(reader.Load("user_data", "Other").value, "x");
    EXPECT_EQ(reader.Load("RemoteConfigData", SaveStorage::kDefaultKey).value, "settings");
    // The waiting saves were one write: the generation before it is the first file's.
    EXPECT_EQ(reader.Load("user_data.previous", "MyData").value, "0");
}

// A disk that takes no more bytes: the save is reported as not written, the file keeps its
// last good value, and a later save writes once there is room.
TEST_F(StorageWriterTest, ASaveTheDiskRefusesIsReportedAndTheFileKeepsItsValue) {
    {
        SaveStorage storage(m_dir, kSettings);
        ASSERT_TRUE(storage.Save("user_data", "MyData", "kept"));
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit full{0, limit.rlim_max}, room{limit.rlim_max, limit.rlim_max};
        DiskWriter writer;
        SaveStorage storage(m_dir, kSettings);
        storage.UseWriter(&writer);
        ::setrlimit(RLIMIT_FSIZE, &full);
        int refused = 0, written = 0;
        storage.SaveLater("user_data", "MyData", "lost", [&](bool ok) { ok ? ++written : ++refused; });
        storage.Flush();
        bool ok = refused == 1 && written == 0 && storage.Load("user_data", "MyData").value == "kept";
        ::setrlimit(RLIMIT_FSIZE, &room);
        storage.SaveLater("user_data", "MyData", "later", [&](bool ok) { ok ? ++written : ++refused; });
        storage.Flush();
        ::_exit(ok && written == 1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(SaveStorage(m_dir, kSettings).Load("user_data", "MyData").value, "later");
}

TEST_F(StorageWriterTest, PreferenceChangesAreReadAtOnceAndWrittenTogether) {
    {
        auto prefs = PreferenceStore::InFolder(m_dir);
        prefs.SetInt("sound_status", 1);
        prefs.SetInt("free_booster_pop", 1);
    }
    DiskWriter writer;
    auto prefs = PreferenceStore::InFolder(m_dir);
    prefs.UseWriter(&writer);
    Hold(writer);
    prefs.SetInt("sound_status", 0);
    prefs.SetString("analytics_device_id", "d1");
    prefs.DeleteKey("free_booster_pop");
    EXPECT_EQ(prefs.GetInt("sound_status", 1), 0);
    EXPECT_EQ(prefs.GetString("analytics_device_id"), "d1");
    EXPECT_FALSE(prefs.HasKey("free_booster_pop"));
    EXPECT_TRUE(prefs.HasUnwrittenChanges());
    EXPECT_EQ(PreferenceStore::InFolder(m_dir).GetInt("sound_status", -1), 1);  // not on the disk yet

    Release();
    EXPECT_TRUE(prefs.Flush());
    EXPECT_FALSE(prefs.HasUnwrittenChanges());
    auto reader = PreferenceStore::InFolder(m_dir);
    EXPECT_EQ(reader.GetInt("sound_status", 1), 0);
    EXPECT_EQ(reader.GetString("analytics_device_id"), "d1");
    EXPECT_FALSE(reader.HasKey("free_booster_pop"));
}

// The key of the files in the folder (or, for a new player, of the first seal) is derived
// on a worker that counts as a job in flight; the loads and saves after it derive nothing.
TEST_F(StorageWriterTest, TheSaveKeyIsDerivedAheadOnceAsAJobInFlight) {
    for (const bool returning : {true, false}) {
        SCOPED_TRACE(returning ? "a returning player" : "a new player");
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (returning) {
            SaveStorage earlier(m_dir, kSettings);
            ASSERT_TRUE(earlier.Save("user_data", "MyData", "progress"));
            ASSERT_TRUE(earlier.Save("user_data", "MyData", "more progress"));  // and a previous generation
        }
        engine::MainThreadQueue jobs;
        SaveStorage storage(m_dir, kSettings);
        storage.DeriveKeysAhead(&jobs);
        ASSERT_TRUE(jobs.WaitForJobs(std::chrono::seconds(10)));
        EXPECT_TRUE(storage.KeysReady());
        EXPECT_EQ(storage.DerivationCount(), 1);
        if (returning) {
            EXPECT_EQ(storage.Load("user_data", "MyData").value, "more progress");
        }
        ASSERT_TRUE(storage.Save("user_data", "MyData", "saved"));
        EXPECT_EQ(storage.DerivationCount(), 1);
    }
}

}  // namespace

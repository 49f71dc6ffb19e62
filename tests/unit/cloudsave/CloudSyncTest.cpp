// Cloud save on the device, against the real service on loopback: progress follows the
// player to a linked device, progress on both asks the player and keeps the other version,
// and an unreachable service or damaged settings lose nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "cloud/CloudServer.h"
#include "cloud/CloudStore.h"
#include "cloudsave/CloudSync.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/storage/SaveStorage.h"

namespace Brivane::Tessly {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Tests the device side of cloud save, first the decision table alone and then whole devices
// talking to a real service over loopback. A Device joins a record, a main-thread queue, sealed
// storage and a CloudSync; a test changes the record, tells the sync, and calls Settle so that the
// answers are handled. The fixture owns the service and its store, and takes the service down and
// back up on the same port to play an outage. Results are checked on both sides, in the device's
// State and in the store.
TEST(CloudPlan, EachCaseOfVersionsAndProgress) {
    // common is the last version both sides shared. With {3, true, 5} both have moved on, so the
    // player must choose, while {3, false, 5} has nothing to lose and adopts. A service behind the
    // shared version, as in {5, false, 2}, gets an upload even without new progress.
    struct Case {
        std::int64_t common;
        bool progress;
        std::int64_t service;
        CloudStep step;
    } cases[] = {
        {3, false, 3, CloudStep::Nothing}, {3, true, 3, CloudStep::Upload}, {3, false, 5, CloudStep::Adopt},
        {3, true, 5, CloudStep::Choose},   {0, true, 0, CloudStep::Upload}, {5, false, 2, CloudStep::Upload},
        {5, true, 2, CloudStep::Upload},   {0, false, 4, CloudStep::Adopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanCloudSync(c.common, c.progress, c.service), c.step)
            << c.common << " " << c.progress << " " << c.service;
}

// A device's record: a level and coins, checked like the profile checks a record.
class Record : public ICloudRecord {
  public:
    // Later figures build on these: Play(11, 250) leads to level 12 and 350 coins.
    json value{{"Level", 1},
               {"Coin", 100},
               {"DecorateData", {{"CurrentLevel", 0}, {"ListItemUnlocked", json::array()}}}};
    json CurrentRecord() const override { return value; }
    bool ReplaceRecord(const json& record, std::string* why) override {
        // A refused record leaves value untouched and gives the reason through why.
        if (!record.is_object() || !record.contains("Level")) {
            *why = "no level";
            return false;
        }
        value = record;
        return true;
    }
};

struct Device {
    // The clock lambda captures this, so a Device must stay at one address; NewDevice therefore
    // hands it out in a unique_ptr.
    Device(const fs::path& dir, const std::string& url)
        : storage(dir, engine::SaveSettings{"device-test", 1, 0}),
          sync(record, storage, main, url,
               {[this] { return now; }, [] { return std::string("2026-12-25 03:00:00"); }}) {}
    // Runs the main thread until every request is answered.
    void Settle() {
        // Handling one answer can start the next request, so a single pass is not enough. It is
        // finished when nothing was drained and no job is in flight; the bound of 50 ends the wait
        // if that never happens.
        for (int i = 0; i < 50; ++i) {
            main.WaitForJobs(std::chrono::seconds(10));
            if (main.Drain() == 0 && main.JobsInFlight() == 0) return;
        }
    }
    // Adds to the current record, so the result also depends on anything adopted from the service
    // before.
    void Play(int levels, int coins) {
        record.value["Level"] = record.value["Level"].get<int>() + levels;
        record.value["Coin"] = record.value["Coin"].get<int>() + coins;
        sync.OnRecordSaved();
        Settle();
    }
    Record record;
    engine::MainThreadQueue main;
    engine::SaveStorage storage;
    // The sync reads its time from here, and only tests move it, so a back-off never runs out by
    // itself.
    double now = 0;
    // Declared last because it is built from the members above, and so it is also destroyed before
    // them.
    CloudSync sync;
};

class CloudSyncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessly-cloudsync-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_store = Cloud::OpenSqliteStore((m_dir / "service.sqlite").string());
        StartService(0);
    }
    void TearDown() override {
        // The service was built on *m_store and has to go first.
        m_service.reset();
        m_store.reset();
        fs::remove_all(m_dir);
    }
    // Port 0 lets the system pick a free port. Passing the earlier port brings the service back at
    // the address existing devices were built with.
    void StartService(int port) {
        Cloud::CloudConfig config;
        config.port = port;
        m_service = std::make_unique<Cloud::CloudServer>(*m_store, m_clock, config);
        const auto error = m_service->Start();
        ASSERT_FALSE(error) << *error;
        m_port = m_service->Port();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // The name selects the directory, so asking for the same name again acts as a restart on the
    // same stored settings.
    std::unique_ptr<Device> NewDevice(const std::string& name) {
        fs::create_directories(m_dir / name);
        return std::make_unique<Device>(m_dir / name, Url());
    }
    // Counts the versions of the account the device is on now. After linking, both devices give
    // the same number.
    std::size_t VersionsKept(const Device& d) {
        return m_store->History(d.sync.State()["account"].get<std::string>()).size();
    }

    fs::path m_dir;
    Cloud::SystemClock m_clock;
    std::unique_ptr<Cloud::CloudStore> m_store;
    std::unique_ptr<Cloud::CloudServer> m_service;
    int m_port = 0;
};

TEST_F(CloudSyncTest, ProgressFollowsThePlayerToALinkedDeviceAndBothSidesAreKeptWhenTheyChoose) {
    auto a = NewDevice("a");
    a->sync.SetEnabled(true);
    a->Settle();
    a->Play(11, 250);  // level 12, 350 coins
    EXPECT_EQ(a->sync.State()["pending"], false) << a->sync.State().dump();
    a->sync.RequestLinkCode();
    a->Settle();
    const std::string code = a->sync.State()["link_code"];
    ASSERT_EQ(code.size(), 8u) << a->sync.State().dump();

    // Device B has progress of its own: linking shows both and overwrites nothing unseen.
    auto b = NewDevice("b");
    b->record.value["Level"] = 4;
    b->sync.EnterLinkCode(code);
    b->Settle();
    const json state = b->sync.State();
    ASSERT_TRUE(state["conflict"].is_object()) << state.dump();
    EXPECT_EQ(state["conflict"]["this_device"]["level"], 4);
    EXPECT_EQ(state["conflict"]["other_device"]["level"], 12);
    EXPECT_EQ(state["conflict"]["other_device"]["coins"], 350);
    EXPECT_EQ(b->record.value["Level"], 4) << "nothing replaced before the player chose";

    // Counted after linking, so this is already the history of the shared account.
    const std::size_t before = VersionsKept(*b);
    ASSERT_TRUE(b->sync.Choose(false));
    b->Settle();
    EXPECT_EQ(b->record.value["Level"], 12);
    EXPECT_EQ(b->record.value["Coin"], 350);
    EXPECT_TRUE(b->sync.State()["conflict"].is_null());
    EXPECT_EQ(b->sync.State()["pending"], false);
    // Taking the other record adds two versions here, against one in the next test, where the
    // device keeps its own.
    EXPECT_EQ(VersionsKept(*b), before + 2) << "B's own record stays on the service as a version";

    // From now on B's progress reaches A, which made none: A takes it.
    b->Play(1, 5);
    // Nothing tells A about B's save; coming to the foreground makes it ask. A has no progress of
    // its own, so it adopts: level 12 + 1 and 350 + 5 coins.
    a->sync.OnForeground();
    a->Settle();
    EXPECT_EQ(a->record.value["Level"], 13);
    EXPECT_EQ(a->record.value["Coin"], 355);
}

TEST_F(CloudSyncTest, BothPlayedOfflineThePlayerKeepsThisDeviceAndTheOtherStaysAVersion) {
    auto a = NewDevice("a");
    a->sync.SetEnabled(true);
    a->Settle();
    a->sync.RequestLinkCode();
    a->Settle();
    auto b = NewDevice("b");
    b->sync.EnterLinkCode(a->sync.State()["link_code"]);
    b->Settle();
    // Linking may or may not ask, so both outcomes are accepted. Either way B starts out in step
    // with A.
    if (b->sync.HasChoice()) {
        b->sync.Choose(false);
        b->Settle();
    }
    a->Play(5, 10);  // A syncs first
    EXPECT_EQ(a->sync.State()["pending"], false) << a->sync.State().dump();
    // A's save has moved the service on, while B adds progress to the older version, so B has to
    // be asked.
    b->record.value["Level"] = 2;
    b->sync.OnRecordSaved();
    b->Settle();
    ASSERT_TRUE(b->sync.HasChoice()) << b->sync.State().dump();
    const std::size_t before = VersionsKept(*b);
    b->sync.Choose(true);
    b->Settle();
    EXPECT_EQ(b->record.value["Level"], 2);
    EXPECT_EQ(VersionsKept(*b), before + 1);
    const auto latest = m_store->Latest(b->sync.State()["account"].get<std::string>());
    EXPECT_EQ(json::parse(latest.data)["Level"], 2);
}

TEST_F(CloudSyncTest, AnUnreachableServiceLosesNothingAndTheNextTrySendsTheRecord) {
    auto a = NewDevice("a");
    a->sync.SetEnabled(true);
    a->Settle();
    const int port = m_port;
    m_service.reset();  // the service goes down
    // Level 1 + 3 = 4, the figure looked for in the store once the service is back.
    a->Play(3, 30);
    json state = a->sync.State();
    EXPECT_EQ(state["pending"], true);
    EXPECT_GT(state["retry_in"].get<double>(), 0.0);
    EXPECT_NE(state["message"].get<std::string>().find("did not answer"), std::string::npos) << state.dump();

    StartService(port);
    // Jumping by the longest back-off makes the retry due whatever delay was chosen, and Tick then
    // sends it.
    a->now += CloudSync::kLongestRetry;
    a->sync.Tick();
    a->Settle();
    state = a->sync.State();
    EXPECT_EQ(state["pending"], false) << state.dump();
    const auto latest = m_store->Latest(state["account"].get<std::string>());
    EXPECT_EQ(json::parse(latest.data)["Level"], 4);
}

// Every save asks for an upload, yet a run of saves is one request at a time carrying the
// newest record, and saves during a failure's back-off wait for its retry.
TEST_F(CloudSyncTest, ASaveStormSendsTheNewestRecordOnceAndWaitsOutABackOff) {
    auto a = NewDevice("a");
    a->sync.SetEnabled(true);
    a->Settle();
    const std::size_t before = VersionsKept(*a);
    // Starting at 101 makes each save differ from the default 100 coins. The loop never drains the
    // queue, so no answer is handled until Settle.
    for (int coins = 101; coins <= 130; ++coins) {
        a->record.value["Coin"] = coins;
        a->sync.OnRecordSaved();
        EXPECT_LE(a->main.JobsInFlight(), 1) << "one request at a time";
    }
    a->Settle();
    const std::string account = a->sync.State()["account"];
    // Thirty saves add a single version, and it holds the last value, 130.
    EXPECT_EQ(VersionsKept(*a), before + 1);
    EXPECT_EQ(json::parse(m_store->Latest(account).data)["Coin"], 130);
    EXPECT_EQ(a->sync.State()["pending"], false);
    a->sync.OnRecordSaved();  // saved again with nothing new: nothing to ask
    EXPECT_EQ(a->main.JobsInFlight(), 0);

    const int port = m_port;
    m_service.reset();
    // Settle returns even though a retry is due, because a waiting retry is not a job in flight.
    a->Play(1, 0);  // fails: a retry is due in a while
    ASSERT_GT(a->sync.State()["retry_in"].get<double>(), 0.0);
    for (int coins = 200; coins < 210; ++coins) {
        a->record.value["Coin"] = coins;
        a->sync.OnRecordSaved();
        EXPECT_EQ(a->main.JobsInFlight(), 0) << "a save inside the back-off sends nothing";
    }
    StartService(port);
    a->now += CloudSync::kLongestRetry;
    a->sync.Tick();
    a->Settle();
    EXPECT_EQ(a->sync.State()["pending"], false) << a->sync.State().dump();
    EXPECT_EQ(json::parse(m_store->Latest(account).data)["Coin"], 209);
}

TEST_F(CloudSyncTest, ARestartSendsProgressMadeBeforeAKillAndDamagedSettingsTouchNoRecord) {
    {
        auto a = NewDevice("a");
        a->sync.SetEnabled(true);
        a->Settle();
        const int port = m_port;
        m_service.reset();
        a->Play(2, 0);  // saved while the service is down, then the process ends
        // The service is back, but no Tick follows, so the upload is left to the next process.
        StartService(port);
    }
    auto again = NewDevice("a");
    // Record is not written to disk in this test, so the level reached before, 1 + 2, is set by
    // hand.
    again->record.value["Level"] = 3;  // the record as the last process saved it
    again->sync.Start();
    again->Settle();
    EXPECT_EQ(again->sync.State()["pending"], false) << again->sync.State().dump();
    EXPECT_EQ(json::parse(m_store->Latest(again->sync.State()["account"].get<std::string>()).data)["Level"],
              3);

    // Damaged settings: cloud save asks to be set up again; the record is left alone.
    again.reset();
    // Each file keeps its name but loses its contents, so the settings are found and fail to open,
    // which differs from a first start.
    for (const auto& f : fs::directory_iterator(m_dir / "a")) {
        std::ofstream(f.path(), std::ios::binary | std::ios::trunc) << "not a sealed file";
    }
    auto damaged = NewDevice("a");
    damaged->record.value["Level"] = 3;
    damaged->sync.Start();
    damaged->Settle();
    EXPECT_EQ(damaged->sync.State()["enabled"], false);
    EXPECT_NE(damaged->sync.Message().find("could not be read"), std::string::npos)
        << damaged->sync.Message();
    EXPECT_EQ(damaged->record.value["Level"], 3);
}

TEST(CloudAddress, TheTokenTravelsOnlyOverHttpsOrOnThisMachine) {
    // An empty string means the address is accepted; anything else is the reason for refusing it.
    EXPECT_EQ(CloudClient::CheckAddress("https://saves.example.com"), "");
    EXPECT_EQ(CloudClient::CheckAddress("http://127.0.0.1:8080"), "");
    EXPECT_EQ(CloudClient::CheckAddress("http://localhost:8080"), "");
    EXPECT_EQ(CloudClient::CheckAddress("http://[::1]:8080"), "");
    EXPECT_NE(CloudClient::CheckAddress("http://saves.example.com"), "");
    // Here the loopback address is only the start of a longer host name, so comparing prefixes
    // would wrongly accept it.
    EXPECT_NE(CloudClient::CheckAddress("http://127.0.0.1.example.com"), "");
    EXPECT_NE(CloudClient::CheckAddress("http://user@127.0.0.1"), "");
    EXPECT_NE(CloudClient::CheckAddress("ftp://saves.example.com"), "");
    EXPECT_NE(CloudClient::CheckAddress(""), "");
}

}  // namespace
}  // namespace Brivane::Tessly

// A headless engine, shared services over a temporary data folder, and a restart
// that keeps the folder: what the profile and lives tests stand on.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/EventDispatcher.h"
#include "framework/GameServices.h"
#include "framework/SingletonMono.h"
#include "framework/TimeHelper.h"
#include "profile/GameDataFilePath.h"
#include "profile/LifeManager.h"
#include "profile/ProfileConfig.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly::ProfileTest {

namespace fs = std::filesystem;
using namespace std::chrono;

// 2025-03-01 12:00:00 UTC
inline const sys_seconds kStart = sys_days{2025y / March / 1d} + 12h;

class ProfileFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessly-profile-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        Start(kStart);
    }
    void TearDown() override {
        Stop();
        fs::remove_all(m_dir);
    }

    void Start(sys_seconds now) {
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        o.assetRoots = {TESSLY_ASSETS_DIR};
        o.dataDir = m_dir;
        o.now = time_point_cast<system_clock::duration>(now);
        m_engine = std::make_unique<engine::Engine>(o);
        m_engine->Wall().SetUtcOffset(seconds(0));
        GameServices::InitForTests(m_engine.get(), m_dir);
    }
    void Stop() {
        SingletonRegistry::ResetAll();
        EventDispatcher::ResetInstance();
        ProfileConfig::Reset();
        GameServices::Shutdown();
        m_engine.reset();
    }
    // A new process on the same data folder, `later` seconds of wall time on.
    void Restart(seconds later = seconds(0)) {
        const sys_seconds now = floor<seconds>(m_engine->Wall().UtcNow()) + later;
        Stop();
        Start(now);
    }

    ProfileManager& Profile() { return ProfileManager::Instance(); }
    LifeManager& Lives() { return LifeManager::Instance(); }
    sys_seconds Now() { return floor<seconds>(m_engine->Wall().UtcNow()); }
    std::string TextAgo(seconds ago) { return TimeHelper::FormatDateTime(Now() - ago); }

    // The record as it is on disk.
    UserDataModel OnDisk() {
        auto read = GameServices::Saves().Load(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY);
        EXPECT_TRUE(read.Ok()) << read.message;
        auto parsed = engine::ReadRecord<UserDataModel>(read.value, "user_data");
        EXPECT_TRUE(parsed.Ok()) << parsed.Error();
        return parsed.Ok() ? parsed.Value() : UserDataModel{};
    }
    // Saves a record straight to disk, as an earlier run would have.
    void PutOnDisk(const UserDataModel& record) {
        ASSERT_TRUE(GameServices::Saves().Save(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY,
                                               engine::WriteRecord(record)));
    }
    std::string ReadRaw(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
};

}  // namespace Brivane::Tessly::ProfileTest

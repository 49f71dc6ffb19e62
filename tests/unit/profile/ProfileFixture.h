// The session over a temporary data folder at a fixed start time, a restart that keeps
// the folder, and the record as the disk holds it: what the profile and lives tests
// stand on.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "config/GameDatabase.h"
#include "engine/EngineCore.h"
#include "engine/core/Time.h"
#include "engine/resource/Resources.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/TimeHelper.h"
#include "profile/GameDataFilePath.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"
#include "support/SessionFixture.h"

namespace Brivane::Tessly::ProfileTest {

namespace fs = std::filesystem;
using namespace std::chrono;

// 2025-03-01 12:00:00 UTC
inline const sys_seconds kStart = sys_days{2025y / March / 1d} + 12h;

class ProfileFixture : public SessionFixture {
  protected:
    engine::EngineOptions Options() override {
        engine::EngineOptions o = SessionFixture::Options();
        o.assetRoots = {TESSLY_ASSETS_DIR};
        o.now = time_point_cast<system_clock::duration>(kStart);
        return o;
    }
    void SetUp() override {
        SessionFixture::SetUp();
        m_engine->Wall().SetUtcOffset(seconds(0));
    }
    // A new process on the same data folder, `later` seconds of wall time on.
    void Restart(seconds later = seconds(0)) {
        RestartSession(later);
        m_engine->Wall().SetUtcOffset(seconds(0));
    }

    ProfileManager& Profile() { return S().Profile(); }
    LifeManager& Lives() { return S().Lives(); }
    // The first step of the chest content set a new player is seeded from.
    const ChestContentBlockStep* FirstChestStep() {
        if (!m_chest) {
            const TextLoader load = [this](const std::string& path) {
                return m_engine->Res().LoadText(path);
            };
            m_chest = LoadChestContentConfig(load, -1).Record;
        }
        return m_chest->FirstStep();
    }
    sys_seconds Now() { return floor<seconds>(m_engine->Wall().UtcNow()); }
    std::string TextAgo(seconds ago) { return TimeHelper::FormatDateTime(Now() - ago); }

    // The record as it is on disk.
    UserDataModel OnDisk() {
        auto read = S().Saves().Load(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY);
        EXPECT_TRUE(read.Ok()) << read.message;
        auto parsed = engine::ReadRecord<UserDataModel>(read.value, "user_data");
        EXPECT_TRUE(parsed.Ok()) << parsed.Error();
        return parsed.Ok() ? parsed.Value() : UserDataModel{};
    }
    // Saves a record straight to disk, as an earlier run would have.
    void PutOnDisk(const UserDataModel& record) {
        ASSERT_TRUE(S().Saves().Save(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY,
                                     engine::WriteRecord(record)));
    }
    std::string ReadRaw(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::optional<ChestContentConfigDataModel> m_chest;
};

}  // namespace Brivane::Tessly::ProfileTest

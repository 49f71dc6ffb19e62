// What the unit tests above the engine stand on: a headless engine over a temporary data
// folder, the game's session built on it (its managers, over that folder), and a restart
// that keeps the folder, as a new process would see it.
//
//   class MyTest : public SessionFixture {};
//   TEST_F(MyTest, Something) { S().Profile().AddCoin(5); ... }
//
// Derive and override Options() to change the engine (more asset folders, a seed, a clock).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Session.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/SaveSettings.h"
#include "framework/SceneID.h"

namespace Brivane::Tessly {

// The session over a test's folder: a light save password of the tests' own, and writes
// made at once.
inline SessionOptions TestSessionOptions(const std::filesystem::path& dir) {
    SessionOptions options;
    options.dataDir = dir;
    engine::SaveSettings save;
    save.password = "tessly-tests";
    save.iterations = 1000;
    options.saveSettings = save;
    options.writeBehind = false;
    return options;
}

class SessionFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("tessly-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        StartSession();
    }
    void TearDown() override {
        StopSession();
        std::filesystem::remove_all(m_dir);
    }

    // The engine every test of this fixture runs on; the data folder is set after.
    virtual engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        o.seed = 7;
        return o;
    }

    void StartSession(std::optional<std::chrono::system_clock::time_point> now = std::nullopt) {
        engine::EngineOptions o = Options();
        o.dataDir = m_dir;
        if (now) o.now = *now;
        m_engine = std::make_unique<engine::Engine>(o);
        std::string err;
        ASSERT_TRUE(m_engine->Init(&err)) << err;
        m_session = std::make_unique<Session>(*m_engine, TestSessionOptions(m_dir));
        m_engine->Scenes().Register(SceneID::SplashScreen, "SplashScreen", [](engine::Node&) {});
    }
    void StopSession() {
        if (!m_engine) return;
        m_engine->Scenes().LoadScene(SceneID::SplashScreen);
        m_engine->Step(0);
        // What was written reaches the disk before the next session reads it.
        m_session->Close();
        m_session.reset();
        m_engine.reset();
    }
    // A new process on the same data folder, `later` of wall time on.
    void RestartSession(std::chrono::seconds later = std::chrono::seconds(0)) {
        const auto now = m_engine->Wall().UtcNow() + later;
        StopSession();
        StartSession(std::chrono::time_point_cast<std::chrono::system_clock::duration>(now));
    }

    Session& S() { return *m_session; }
    engine::Engine& E() { return *m_engine; }
    const std::filesystem::path& DataDir() const { return m_dir; }

    std::filesystem::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<Session> m_session;
};

}  // namespace Brivane::Tessly

// A headless engine, a preference store in a fresh folder, and a transport that
// records what the analytics client hands it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsService.h"
#include "analytics/BV_MMPManager.h"
#include "analytics/TrackingManager.h"
#include "engine/Engine.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"
#include "framework/GameServices.h"
#include "framework/SingletonMono.h"

namespace AnalyticsTest {

struct Recorded {
    std::vector<Brivane::EventRecord> records;
    int releases = 0;
};

class RecordingTransport : public Brivane::IEventTransport {
  public:
    explicit RecordingTransport(std::shared_ptr<Recorded> out) : m_out(std::move(out)) {}
    void Submit(Brivane::EventRecord record) override { m_out->records.push_back(std::move(record)); }
    void Release() override { ++m_out->releases; }
    std::size_t Pending() const override { return 0; }
    bool WaitIdle(std::chrono::milliseconds) override { return true; }
    void Stop() override {}

  private:
    std::shared_ptr<Recorded> m_out;
};

class FixedReachability : public engine::Reachability {
  public:
    explicit FixedReachability(engine::NetworkReachability status) : m_status(status) {}
    engine::NetworkReachability Status() const override { return m_status; }

  private:
    engine::NetworkReachability m_status;
};

inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("tessly_analytics_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class AnalyticsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.headless = true;
        m_engine = std::make_unique<engine::Engine>(o);
        m_dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        Brivane::GameServices::InitForTests(m_engine.get(), m_dir);
        Brivane::MMPSettings settings;
        settings.IsManualSetup = false;
        settings.EventLevelStart = "tok_start";
        settings.EventLevelFail = "tok_fail";
        settings.EventLevelCompleted = "tok_done";
        settings.EventCurrencyEarn = "tok_earn";
        settings.EventCurrencySpend = "tok_spend";
        Brivane::BV_MMPManager::UseSettings(settings);
        Brivane::TrackingManager::SetReachability(
            std::make_unique<FixedReachability>(engine::NetworkReachability::ReachableViaLocalAreaNetwork));
        Install();
    }
    void TearDown() override {
        Restart();
        Brivane::AnalyticsService::Shutdown();
        Brivane::TrackingManager::ResetWiring();
        Brivane::BV_MMPManager::ResetWiring();
        Brivane::GameServices::Shutdown();
        m_engine.reset();
        std::filesystem::remove_all(m_dir);
    }
    void Install() {
        Brivane::AnalyticsService::Install(std::make_unique<RecordingTransport>(m_sink), {"s", "d"});
    }
    // As at the next launch: the managers are made again; the preferences stay.
    void Restart() {
        Brivane::SingletonRegistry::ResetAll();
        m_engine->Step(0.0f);
        Brivane::EventDispatcher::ResetInstance();
    }
    void Ready() {
        Brivane::TrackingManager::Instance();  // listening before the service reports in
        Brivane::EventDispatcher::Instance().PostEvent(Brivane::BVEventID::RemoteServiceInitSuccess);
    }

    std::vector<std::string> Names(std::string_view stream = "analytics") const {
        std::vector<std::string> out;
        for (const auto& r : m_sink->records)
            if (r.Stream == stream) out.push_back(r.Name);
        return out;
    }
    const Brivane::EventRecord* Last(std::string_view name) const {
        for (auto it = m_sink->records.rbegin(); it != m_sink->records.rend(); ++it)
            if (it->Name == name) return &*it;
        return nullptr;
    }

    std::unique_ptr<engine::Engine> m_engine;
    std::filesystem::path m_dir;
    std::shared_ptr<Recorded> m_sink = std::make_shared<Recorded>();
};

}  // namespace AnalyticsTest

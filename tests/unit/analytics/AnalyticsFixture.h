// The analytics tests' session, a transport that records what the analytics client hands
// it, and the tracker and attribution under test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsService.h"
#include "analytics/BV_MMPManager.h"
#include "analytics/TrackingManager.h"
#include "engine/EngineCore.h"
#include "engine/platform/Reachability.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/EventDispatcher.h"
#include "support/SessionFixture.h"

namespace AnalyticsTest {

// Puts a tracker and an attribution manager on an event bus of their own and records what the
// analytics client submits. The record store is shared between the fixture and each transport it
// installs, so one list covers the launches before and after a restart. Set-up goes from session
// to transport to managers, and tear-down runs the other way because the managers hold references
// into what was made before them.
struct Recorded {
    std::vector<Brivane::EventRecord> records;
    int releases = 0;
};

// A record counts as delivered the moment it is submitted, so nothing is ever pending and a wait
// for idle succeeds at once. Held records are stored like the others; Release is only counted and
// does not hold back or free anything.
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

// Gives the tracker a fixed answer, so that results do not depend on the connection of the machine
// running the tests.
class FixedReachability : public engine::Reachability {
  public:
    explicit FixedReachability(engine::NetworkReachability status) : m_status(status) {}
    engine::NetworkReachability Status() const override { return m_status; }

  private:
    engine::NetworkReachability m_status;
};

// The process id keeps parallel runs apart. Calling it twice with one name in the same process
// empties the folder the first call returned.
inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("tessly_analytics_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The session of the tests, a transport that records, and the tracker and attribution
// under test on a bus of their own (made with the test's settings, again after a restart).
class AnalyticsFixture : public Brivane::Tessly::SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        Install();
        Make();
    }
    void TearDown() override {
        Drop();
        S().Analytics().Shutdown();
        SessionFixture::TearDown();
    }
    void Install() { S().Analytics().Install(std::make_unique<RecordingTransport>(m_sink), {"s", "d"}); }
    static Brivane::MMPSettings TestSettings() {
        Brivane::MMPSettings settings;
        // Without manual set-up the attribution bridge is ready at once, so events reach the
        // recorder with no ad SDK signal. The rewarded token is left unset, which keeps that event
        // switched off.
        settings.IsManualSetup = false;
        settings.EventLevelStart = "tok_start";
        settings.EventLevelFail = "tok_fail";
        settings.EventLevelCompleted = "tok_done";
        settings.EventCurrencyEarn = "tok_earn";
        settings.EventCurrencySpend = "tok_spend";
        return settings;
    }
    // The managers under test, as the session makes them, with these attribution settings.
    void Make(const Brivane::MMPSettings& settings = TestSettings()) {
        // Dropping first lets a test call Make again with other settings, without two sets of
        // managers existing together.
        Drop();
        m_bus = std::make_unique<Brivane::EventDispatcher>();
        m_mmpNode = &E().PersistentRoot().CreateChild("TestMMP");
        m_mmp = &m_mmpNode->AddBehaviour<Brivane::BV_MMPManager>(*m_bus, S().Analytics(), nullptr, settings);
        m_trackingNode = &E().PersistentRoot().CreateChild("TestTracking");
        // The tracker takes a reference to the attribution manager, so that one has to exist
        // first.
        m_tracking = &m_trackingNode->AddBehaviour<Brivane::TrackingManager>(*m_bus, S().Prefs(), *m_mmp,
                                                                             S().Analytics());
        m_tracking->SetReachability(
            std::make_unique<FixedReachability>(engine::NetworkReachability::ReachableViaLocalAreaNetwork));
    }
    void Drop() {
        // Detach hands over ownership of the node and the reset destroys it with its behaviour.
        // The tracker goes before the attribution manager it refers to, and the bus goes last
        // because both hold it. With the pointers cleared, a second call does nothing.
        if (m_trackingNode) m_trackingNode->Detach().reset();
        if (m_mmpNode) m_mmpNode->Detach().reset();
        m_trackingNode = m_mmpNode = nullptr;
        m_tracking = nullptr;
        m_mmp = nullptr;
        m_bus.reset();
    }
    // As at the next launch: the managers are made again; the preferences stay.
    void Restart() {
        // The managers' nodes hang under the engine that RestartSession destroys, so they must be
        // gone before it runs.
        Drop();
        RestartSession();
        Install();  // the same recorder, so the records of both launches are seen
        Make();
    }
    // Posts on the fixture's own bus, so it reaches the managers from Make and not the session's
    // listeners.
    void Ready() { m_bus->PostEvent(Brivane::BVEventID::RemoteServiceInitSuccess); }

    Brivane::TrackingManager& Tracking() { return *m_tracking; }
    Brivane::BV_MMPManager& Attribution() { return *m_mmp; }
    Brivane::EventDispatcher& Bus() { return *m_bus; }

    // Keeps the order of submission and selects one stream, so analytics and attribution can be
    // checked apart.
    std::vector<std::string> Names(std::string_view stream = "analytics") const {
        std::vector<std::string> out;
        for (const auto& r : m_sink->records)
            if (r.Stream == stream) out.push_back(r.Name);
        return out;
    }
    // Searches from the newest record across all streams and gives null when none matches. The
    // pointer leads into the vector, so do not keep it past the next submitted record, which may
    // move the storage.
    const Brivane::EventRecord* Last(std::string_view name) const {
        for (auto it = m_sink->records.rbegin(); it != m_sink->records.rend(); ++it)
            if (it->Name == name) return &*it;
        return nullptr;
    }

    std::shared_ptr<Recorded> m_sink = std::make_shared<Recorded>();
    std::unique_ptr<Brivane::EventDispatcher> m_bus;
    engine::Node* m_mmpNode = nullptr;
    engine::Node* m_trackingNode = nullptr;
    Brivane::BV_MMPManager* m_mmp = nullptr;
    Brivane::TrackingManager* m_tracking = nullptr;
};

}  // namespace AnalyticsTest

// The framework's popups report through the event tracker by the session's popup host: what
// the rate-us and update-game popups and the store review request log reaches the
// analytics transport with its parameters.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../analytics/AnalyticsFixture.h"
#include "app/EventWiring.h"
#include "app/PopupHost.h"
#include "app/Session.h"
#include "engine/scene/SceneManager.h"
#include "framework/AppReviewManager.h"
#include "framework/EventDispatcher.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpRateUs.h"
#include "framework/UIPopUpUpdateGame.h"

using namespace Brivane;

namespace {

// A store whose review flow runs to the end.
class WorkingStoreReview final : public StoreReviewManager {
  public:
    // A value here means the store granted the review, which lets the routine go on to the launch
    // below; with both steps succeeding, the finish event carries the id "success".
    std::optional<std::string> RequestReviewFlow(std::string*) override { return "info"; }
    bool LaunchReviewFlow(const std::string&, std::string*) override { return true; }
};

using Params = std::vector<std::pair<std::string, std::string>>;
// Parameters are looked up by name, so their order does not matter, and an extra parameter on the
// recorded event goes unnoticed.
struct Expected {
    std::string name;
    Params params;  // string parameters only; the popups send no others
};

// One user action and the events it must cause. The cases run one after another on the same
// engine, session and popup manager, so an action has to leave its popup closed for the next one.
struct Case {
    const char* what;
    std::function<void(UIPopUpManager&)> act;
    std::vector<Expected> events;  // in order
};

class EventWiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.headless = true;
        o.audio = false;
        o.assetRoots = {TESSLY_ASSETS_DIR, TESSLY_GEN_ASSETS_DIR};
        m_engine = std::make_unique<engine::Engine>(o);
        std::string err;
        ASSERT_TRUE(m_engine->Init(&err)) << err;
        m_dir = AnalyticsTest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_session = std::make_unique<Tessly::Session>(*m_engine, Tessly::TestSessionOptions(m_dir));
        // The transport is handed over to the session but writes into m_sink, which the test
        // shares with it and can therefore read at any time.
        m_session->Analytics().Install(std::make_unique<AnalyticsTest::RecordingTransport>(m_sink),
                                       {"s", "d"});
        Tessly::WireEventHooks(m_session->Scenes(), m_session->Tracking());
        // Replaces the store with the one above, so the four-star case can run the whole review
        // without a real store.
        m_session->Review().SetStoreReviewFactory([] { return std::make_unique<WorkingStoreReview>(); });
        m_session->Bus().PostEvent(BVEventID::RemoteServiceInitSuccess);
        // The scene is empty because the popups need nothing from it but a root node to attach to.
        m_engine->Scenes().Register(0, "MenuHome", [](engine::Node&) {});
        m_engine->Scenes().LoadScene(0);
        m_engine->Step(0);
        m_popups = UIPopUpManager::Attach(*m_engine->SceneRoot(), m_session->Popups().Services());
    }
    void TearDown() override {
        // The session was built on a reference to the engine, so it has to go first. The folder is
        // removed last, when nothing that was given its path is left.
        m_session.reset();
        m_engine.reset();
        std::filesystem::remove_all(m_dir);
    }

    // The analytics events recorded since `from`.
    std::vector<const EventRecord*> Since(std::size_t from) const {
        // The pointers look into m_sink->records, so use the list before anything more is logged.
        std::vector<const EventRecord*> out;
        // The sink keeps the attribution events in the same list; they are passed over here.
        for (std::size_t i = from; i < m_sink->records.size(); ++i)
            if (m_sink->records[i].Stream == "analytics") out.push_back(&m_sink->records[i]);
        return out;
    }

    // Declared before the session so that, even without TearDown, members destroyed in reverse
    // order would end the session before the engine.
    std::unique_ptr<engine::Engine> m_engine;
    std::filesystem::path m_dir;
    std::unique_ptr<Tessly::Session> m_session;
    std::shared_ptr<AnalyticsTest::Recorded> m_sink = std::make_shared<AnalyticsTest::Recorded>();
    // Not owned: it is attached to the scene root, so it must not be used after the engine is
    // gone.
    UIPopUpManager* m_popups = nullptr;
};

UIPopUpRateUs* OpenRate(UIPopUpManager& m) {
    return m.CreatePopUp<UIPopUpRateUs>("Prefabs/UI_PopUp_RateUs", PopUpAppearType::None, 0);
}

}  // namespace

TEST_F(EventWiringTest, PopupEventsReachTheTrackerWithTheirParameters) {
    ASSERT_NE(m_popups, nullptr);
    const std::vector<Case> cases = {
        {"four stars: the rating, the store review asked before the popup closes, run to its end",
         [](UIPopUpManager& m) {
             // If the popup could not be created the action does nothing, and the case then fails
             // on the list of event names, not on a null pointer.
             if (auto* p = OpenRate(m)) p->OnButtonStar(4);
         },
         {{"popup_rate_show", {}},
          {"popup_rate_rating", {{"id", "4"}}},
          {"app_review_start", {}},
          {"popup_rate_close", {}},
          {"app_review_finish", {{"id", "success"}}}}},
        {"a written review",
         [](UIPopUpManager& m) {
             if (auto* p = OpenRate(m)) {
                 // The text has to be entered before it is submitted. The expected order has the
                 // popup closing before the review is logged, and no store review follows on this
                 // path.
                 p->OnValueChangedReview("nice");
                 p->OnButtonSubmit();
             }
         },
         {{"popup_rate_show", {}}, {"popup_rate_close", {}}, {"popup_rate_review", {}}}},
        {"the update-game popup closed",
         [](UIPopUpManager& m) {
             if (auto* p = m.CreatePopUp<UIPopUpUpdateGame>("Prefabs/UI_PopUp_UpdateGame",
                                                            PopUpAppearType::None, 0))
                 p->OnButtonClosePopUp();
         },
         {{"popup_update_game_show", {}}, {"popup_update_game_close", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks where this case begins, so that events from the set-up and from earlier cases are
        // left out.
        const std::size_t from = m_sink->records.size();
        c.act(*m_popups);
        m_engine->Advance(1.0);  // closing animations and the review routine's frames
        const auto got = Since(from);
        std::vector<std::string> names;
        for (const EventRecord* r : got) names.push_back(r->Name);
        std::vector<std::string> want;
        for (const Expected& e : c.events) want.push_back(e.name);
        // This must be a fatal check: the loop below uses one index for both got and c.events,
        // which is only valid when the two lists have the same length.
        ASSERT_EQ(names, want);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Params& params = c.events[i].params;
            for (const auto& [name, value] : params) {
                bool found = false;
                for (const auto& p : got[i]->Parameters)
                    if (p.Name == name) {
                        found = true;
                        // std::get throws if the parameter is not a string, so a value sent with
                        // another type fails the test as well.
                        EXPECT_EQ(std::get<std::string>(p.Value), value) << got[i]->Name << " " << name;
                    }
                EXPECT_TRUE(found) << got[i]->Name << " lacks " << name;
            }
        }
    }
}

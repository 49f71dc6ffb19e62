// Store review request routine and the desktop's stand-in.
#include "framework/AppReviewManager.h"

#include "engine/EngineCore.h"
#include "engine/task/Task.h"
#include "framework/Common.h"
#include "framework/IPopupHost.h"

namespace Brivane {
namespace {
// Runs a store review as a coroutine spread over frames. StartRequestReview guards the entry, then
// RequestReview creates a store manager, asks it for review information and launches the flow with
// the result, reporting to the host. The m_requesting flag covers the whole run, so each exit has
// to clear it.
constexpr std::string_view kTag = "[AppReviewManager]";

class DesktopStoreReview final : public StoreReviewManager {
  public:
    std::optional<std::string> RequestReviewFlow(std::string* error) override {
        if (error) *error = "the store review is not available on a desktop";
        return std::nullopt;
    }
    bool LaunchReviewFlow(const std::string&, std::string* error) override {
        if (error) *error = "the store review is not available on a desktop";
        return false;
    }
};
}  // namespace

std::unique_ptr<StoreReviewManager> CreateDesktopStoreReview() {
    return std::make_unique<DesktopStoreReview>();
}

void AppReviewManager::StartRequestReview(IPopupHost& host) {
    // A call during a running request is dropped, not queued.
    if (m_requesting) return;
    if (!GetEngine()) {
        Common::LogWarning(Common::Format("{0} no engine to run the review request", kTag));
        return;
    }
    StartCoroutine(RequestReview(host));
}

engine::Task AppReviewManager::RequestReview(IPopupHost& host) {
    m_requesting = true;
    host.LogEvent("app_review_start");
    // An empty factory, as after SetStoreReviewFactory(nullptr), falls back to the desktop one.
    m_reviewManager = m_createStoreReview ? m_createStoreReview() : CreateDesktopStoreReview();
    std::string error;
    std::optional<std::string> info = m_reviewManager->RequestReviewFlow(&error);
    co_await engine::NextFrame();
    if (!info) {
        Common::LogTag(kTag, "review request failed: {0}", error);
        // This path logs no finish event, but it must still clear the flag or later requests would
        // be ignored.
        m_requesting = false;
        co_return;
    }
    m_reviewInfo = std::move(info);
    bool launched = m_reviewManager->LaunchReviewFlow(*m_reviewInfo, &error);
    co_await engine::NextFrame();
    m_reviewInfo.reset();
    host.LogEventValue("app_review_finish", launched ? "success" : "fail");
    m_requesting = false;
}

}  // namespace Brivane

// The store's in-app review request. A desktop has no store prompt: its request
// reports that it is not available and the routine ends as a failed request does.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/task/Task.h"
#include "framework/PersistentManager.h"

namespace Brivane {

class IPopupHost;

// The platform's review prompt: request the flow, then launch it with what it returned.
class StoreReviewManager {
  public:
    virtual ~StoreReviewManager() = default;
    // The review information, or none with `error` set.
    virtual std::optional<std::string> RequestReviewFlow(std::string* error) = 0;
    // True when the flow ran; false with `error` set.
    virtual bool LaunchReviewFlow(const std::string& reviewInfo, std::string* error) = 0;
};

std::unique_ptr<StoreReviewManager> CreateDesktopStoreReview();

class AppReviewManager : public PersistentManager {
  public:
    // The request's start and finish are reported through `host` (it outlives the request).
    void StartRequestReview(IPopupHost& host);
    engine::Task RequestReview(IPopupHost& host);

    // Which store review manager the request creates (tests, other platforms); the
    // desktop's by default.
    using StoreReviewFactory = std::function<std::unique_ptr<StoreReviewManager>()>;
    void SetStoreReviewFactory(StoreReviewFactory factory) { m_createStoreReview = std::move(factory); }

    bool IsRequesting() const { return m_requesting; }

  private:
    StoreReviewFactory m_createStoreReview = CreateDesktopStoreReview;
    std::unique_ptr<StoreReviewManager> m_reviewManager;
    std::optional<std::string> m_reviewInfo;
    bool m_requesting = false;
};

}  // namespace Brivane

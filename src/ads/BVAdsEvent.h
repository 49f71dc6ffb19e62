// The registry of advertisement events: one event per moment of an advertisement's
// life, grouped by format, plus SDK-ready and the global revenue event. Subscribing,
// unsubscribing and raising are safe from any thread; a raise calls the handlers as
// they stood when it began, outside the lock, so a handler may subscribe or leave.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ads/BVAdRecords.h"

namespace Brivane::Ads {

template <class... Args>
class BVAdEvent {
public:
    using Handler = std::function<void(const Args&...)>;
    using Token = int;

    Token Subscribe(Handler handler) {
        std::lock_guard lock(m_mutex);
        auto next = std::make_shared<Chain>(m_chain ? *m_chain : Chain{});
        next->push_back({++m_nextToken, std::move(handler)});
        m_chain = std::move(next);
        return m_nextToken;
    }
    void Unsubscribe(Token token) {
        std::lock_guard lock(m_mutex);
        if (!m_chain) return;
        auto next = std::make_shared<Chain>();
        for (const auto& e : *m_chain)
            if (e.first != token) next->push_back(e);
        m_chain = next->empty() ? nullptr : std::move(next);
    }
    // Does nothing when nobody is subscribed.
    void Raise(const Args&... args) const {
        std::shared_ptr<const Chain> chain;
        {
            std::lock_guard lock(m_mutex);
            chain = m_chain;
        }
        if (!chain) return;
        for (const auto& e : *chain) e.second(args...);
    }
    bool HasSubscribers() const {
        std::lock_guard lock(m_mutex);
        return m_chain != nullptr;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_chain.reset();
    }

private:
    using Chain = std::vector<std::pair<Token, Handler>>;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Chain> m_chain;
    Token m_nextToken = 0;
};

// The events of one format.
struct BVAdFormatEvents {
    BVAdEvent<> OnAdRequestEvent;
    BVAdEvent<BVAdError> OnAdRequestFailedEvent;
    BVAdEvent<BVAdInfo> OnAdRequestSuccessEvent;
    BVAdEvent<BVAdInfo> OnAdShowEvent;
    BVAdEvent<BVAdInfo> OnAdClickedEvent;
    BVAdEvent<BVAdInfo> OnAdClosedEvent;
    BVAdEvent<BVAdError> OnAdShowFailedEvent;
    BVAdEvent<BVAdImpressionData> OnAdPaidEvent;  // unused for the collapsible banner

    void OnAdRequest() const { OnAdRequestEvent.Raise(); }
    void OnAdRequestFailed(const BVAdError& e) const { OnAdRequestFailedEvent.Raise(e); }
    void OnAdRequestSuccess(const BVAdInfo& i) const { OnAdRequestSuccessEvent.Raise(i); }
    void OnAdShow(const BVAdInfo& i) const { OnAdShowEvent.Raise(i); }
    void OnAdClicked(const BVAdInfo& i) const { OnAdClickedEvent.Raise(i); }
    void OnAdClosed(const BVAdInfo& i) const { OnAdClosedEvent.Raise(i); }
    void OnAdShowFailed(const BVAdError& e) const { OnAdShowFailedEvent.Raise(e); }
    void OnAdPaid(const BVAdImpressionData& d) const { OnAdPaidEvent.Raise(d); }
    void Clear();
};

// The session's advertisement events: the ad policy subscribes, the adapter and its
// formats raise.
struct BVAdsEvent {
    BVAdEvent<> OnSDKInitializeSuccessEvent;
    BVAdEvent<BVAdImpressionData> OnAdPaidEvent;
    BVAdFormatEvents Interstitial;
    BVAdFormatEvents Rewarded;
    BVAdFormatEvents Banner;
    BVAdFormatEvents AppOpen;
    BVAdFormatEvents BannerCollapsible;

    // A full-screen advertisement is on screen.
    std::atomic<bool> IsShowingAds{false};

    void OnSDKInitializeSuccess() const { OnSDKInitializeSuccessEvent.Raise(); }
    void OnAdPaid(const BVAdImpressionData& d) const { OnAdPaidEvent.Raise(d); }
    // Drops every subscription and clears the showing flag.
    void ResetAll();
};

}  // namespace Brivane::Ads

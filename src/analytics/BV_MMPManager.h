// The attribution manager: starts the attribution bridge (at once, or after the ad
// SDK reports ready), holds events until it is ready, flushes them 0.5 s later, and
// feeds the attribution result back to analytics. Tokens come from our settings file
// "Settings/Attribution"; an empty token switches its event off.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/IMMPBridge.h"
#include "framework/PersistentManager.h"

namespace Brivane {

class AnalyticsService;
class EventDispatcher;
class TrackingManager;

struct BV_MMPEvent {
    static constexpr std::string_view INTERS_AD_ELIGIBLE = "ze_inters_ad_eligible";
    static constexpr std::string_view INTERS_API_CALLED = "ze_inters_api_called";
    static constexpr std::string_view INTERS_DISPLAYED = "ze_inters_displayed";
    static constexpr std::string_view REWARDED_AD_ELIGIBLE = "ze_rewarded_ad_eligible";
    static constexpr std::string_view REWARDED_API_CALLED = "ze_rewarded_api_called";
    static constexpr std::string_view REWARDED_DISPLAYED = "ze_rewarded_displayed";
    static constexpr std::string_view TUTORIAL_ID = "ze_tutorial_id";
};

// The manager's settings (our "Settings/Attribution" file).
struct MMPSettings {
    bool IsManualSetup = true;
    bool IsWaitCallbackSetup = true;
    std::string AppID;
    std::string EventInterstitialShow;
    std::string EventRewardedShow;
    std::string EventLevelStart;
    std::string EventLevelFail;
    std::string EventLevelCompleted;
    std::string EventUserJourney;
    std::string EventCurrencyEarn;
    std::string EventCurrencySpend;

    // Reads the JSON text; missing members keep their defaults. False (with `error`) on bad JSON.
    static bool FromJson(std::string_view text, MMPSettings& out, std::string* error);
};

class BV_MMPManager : public PersistentManager {
  public:
    static constexpr std::string_view CURRENCY = "currency";
    static constexpr std::string_view VALUE = "value";
    static constexpr std::string_view ID = "id";
    static constexpr std::string_view LEVEL_NAME = "level_name";
    static constexpr std::string_view LEVEL_SUB = "level_sub";
    static constexpr std::string_view SOURCE = "source";
    static constexpr double FLUSH_DELAY = 0.5;

    using Action = std::function<void()>;
    using BridgeFactory = std::function<std::unique_ptr<IMMPBridge>()>;

    // The default bridge writes to `analytics`. `isAdsReady`: whether the ad SDK has already reported ready,
    // so a manager made after that moment starts at once instead of waiting for a report that has passed
    // (none: not yet). `settings`: none loads "Settings/Attribution" through the engine.
    // `bridge`: MMPAttribution when none.
    BV_MMPManager(EventDispatcher& bus, AnalyticsService& analytics, std::function<bool()> isAdsReady,
                  std::optional<MMPSettings> settings = std::nullopt, BridgeFactory bridge = {});
    // Where the attribution result is reported (the tracker, once it is made).
    void AttachTracking(TrackingManager* tracking) { m_tracking = tracking; }

    void LogEvent(std::string_view eventName);
    void LogEvent(std::string_view eventName, std::vector<std::string> parametersString);
    void LogAdRevenue(std::string_view monetizationNetwork, double eventRevenue,
                      std::string_view revenueCurrency);
    void LogEventWithLevel(std::string_view eventName, int level);
    void LogEventUserJourney(std::string_view eventName, int level);
    void LogEventAdsRewarded(int level, std::string_view source);
    void LogCurrencyEarn(std::string_view currency, std::int64_t value, std::string_view source, int level);
    void LogCurrencySpend(std::string_view currency, std::int64_t value, std::string_view itemName,
                          int level);
    // The attribution SDK's callback: logs "mmp_attribution" with the campaign.
    void OnAttributionChanged(const MMPAttributionResult& attribution);

    const MMPSettings& Settings() const { return m_settings; }
    bool IsInitCompleted() const { return m_initCompleted; }
    bool IsSdkStarted() const { return m_sdkStarted; }
    std::size_t QueuedCount() const { return m_queueEvents.size(); }

  protected:
    void OnCreated() override;
    void OnDestroy() override;

  private:
    void SetupAttribution();
    void OnSetupAttribution();
    void SetupWrapper();
    void RunQueue();
    void SendOrQueue(Action action);

    EventDispatcher& m_bus;
    AnalyticsService& m_analytics;
    TrackingManager* m_tracking = nullptr;
    std::function<bool()> m_isAdsReady;
    std::optional<MMPSettings> m_givenSettings;
    BridgeFactory m_bridgeFactory;
    MMPSettings m_settings;
    std::unique_ptr<IMMPBridge> m_mmpBridge;
    bool m_initCompleted = false;
    bool m_sdkStarted = false;
    bool m_waitingForAds = false;
    std::deque<Action> m_queueEvents;
};

}  // namespace Brivane

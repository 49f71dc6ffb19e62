// The desktop build's ad network: behaves like a real one (its own worker thread for
// callbacks, fill, latency and failure codes from its settings) and draws its
// advertisements in the game's own node tree: a full-screen overlay above every
// screen with a countdown and a close button, and banner strips of the reserved
// height. Latencies run on the engine's unscaled clock, so a headless run plays them
// in virtual time; a due result is handed to the worker as a job the frame loop waits
// for, and the worker calls the listener.
//
// Calls and Update come from the main thread; only the listener runs on the worker.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "ads/AdNetwork.h"
#include "ads/AdNetworkSettings.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Brivane::Ads {

class SimulatedAdNetworkView;

class SimulatedAdNetwork : public IAdNetwork {
public:
    static constexpr const char* kOverlayName = "SimulatedAd";
    static constexpr const char* kCloseHandler = "OnButtonCloseAd";

    SimulatedAdNetwork(engine::Engine& engine, AdNetworkBehaviour behaviour);
    ~SimulatedAdNetwork() override;

    void SetListener(IAdNetworkListener* listener) override;
    void Shutdown() override;
    bool CanRequestAds() const override { return true; }
    void SetUserConsent(bool consent) override { m_consent = consent; }
    void SetSdkKey(const std::string& key) override { m_sdkKey = key; }
    void InitializeSdk() override;
    void InitializeDirectSdk() override;
    void LoadAd(AdFormat format, const std::string& unitId) override;
    bool IsAdReady(AdFormat format, const std::string& unitId) const override;
    void ShowAd(AdFormat format, const std::string& unitId, const std::string& placement) override;
    void CreateBanner(AdFormat format, const std::string& unitId, bool atTop) override;
    void ShowBanner(AdFormat format) override;
    void HideBanner(AdFormat format) override;
    void DestroyBanner(AdFormat format) override;
    int AdaptiveBannerHeight() const override { return m_behaviour.AdaptiveBannerHeight; }
    bool IsTablet() const override { return m_behaviour.Tablet; }
    float ScreenDpi() const override { return m_behaviour.Dpi; }

    AdNetworkBehaviour& Behaviour() { return m_behaviour; }
    // Main thread, once a frame (the network's own node calls it).
    void Update(float unscaledDelta);
    // The player closes the full-screen ad. With `afterCountdown` the countdown is
    // played out first (a rewarded ad then earns its reward); without it the ad is
    // skipped. False when nothing is showing.
    bool CloseAd(bool afterCountdown = true);
    std::optional<AdFormat> ShowingFormat() const;
    double CountdownLeft() const { return m_showing ? m_showing->remaining : 0; }
    bool IsBannerShowing(AdFormat format) const;
    // The application-state notifier reports a return to the foreground.
    void SimulateForeground();

private:
    friend class SimulatedAdNetworkView;
    struct Showing {
        AdFormat format;
        AdNetworkAdInfo info;
        double remaining = 0;
        bool rewardSent = false;
        engine::Node* node = nullptr;
    };
    struct BannerView {
        std::string unit;
        bool atTop = false;
        bool loaded = false;
        bool shown = false;
        engine::Node* node = nullptr;
    };
    struct Timed {
        double due;
        std::uint64_t order;
        std::function<void()> action;
    };

    double Now() const;
    void After(double seconds, std::function<void()> action);
    void Deliver(std::function<void(IAdNetworkListener&)> callback);
    void WorkerLoop();
    void StartLoad(AdFormat format, const std::string& unitId);
    AdNetworkAdInfo Info(AdFormat format, const std::string& unitId, const std::string& placement = {}) const;
    engine::Node& ViewNode();
    void BuildOverlay(Showing& s);
    void RefreshOverlay();
    void FinishCountdown();
    void DrawBanner(AdFormat format, BannerView& view);
    void ForgetNodes();

    engine::Engine& m_engine;
    AdNetworkBehaviour m_behaviour;
    std::mt19937 m_rng;
    bool m_consent = false;
    std::string m_sdkKey;
    std::map<std::pair<AdFormat, std::string>, bool> m_ready;
    std::map<AdFormat, int> m_failureIndex;
    std::optional<Showing> m_showing;
    std::map<AdFormat, BannerView> m_banners;
    std::vector<Timed> m_timed;
    std::uint64_t m_order = 0;
    SimulatedAdNetworkView* m_view = nullptr;

    std::mutex m_mutex;  // the worker queue and the listener
    std::condition_variable m_cv;
    std::deque<std::function<void(IAdNetworkListener&)>> m_queue;
    IAdNetworkListener* m_listener = nullptr;
    bool m_stop = false;
    std::thread m_worker;
};

}  // namespace Brivane::Ads

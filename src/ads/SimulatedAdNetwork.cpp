// The simulated ad network: timed results on the engine's clock, callbacks on the
// network's worker thread, and its advertisements drawn as nodes.
//
// Sections:
//   1. the network's view node (SimulatedAdNetworkView)
//   2. construction, the listener, Shutdown
//   3. the worker thread and its callbacks (WorkerLoop, Deliver); the clock, timed actions, Update
//   4. the SDK's start; loading advertisements (StartLoad, LoadAd, IsAdReady)
//   5. showing one: ShowAd, the countdown, CloseAd, ShowingFormat, SimulateForeground
//   6. banners: creating, showing, hiding, destroying; ForgetNodes
//   7. drawing: the view node, labels, BuildOverlay, RefreshOverlay, DrawBanner
#include "ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"

namespace Brivane::Ads {

// The network's node under the persistent root: ticks the network each frame and
// holds the overlay and the banner strips; raised above every screen while an
// advertisement is on it.
class SimulatedAdNetworkView : public engine::Behaviour {
public:
    // The network and its view can go in either order: this destructor-safe link is cut by
    // OnDestroy when the node goes first, and by the network's destructor when the network goes
    // first.
    explicit SimulatedAdNetworkView(SimulatedAdNetwork* network) : m_network(network) {}
    void Update(float) override {
        if (!m_network) return;
        engine::Engine* e = GetEngine();
        // Uses unscaled time, the same clock Now() reads, so the countdown and the timed results
        // advance together whatever the game's time scale is.
        m_network->Update(e ? e->Clock().UnscaledDeltaTime() : 0.0f);
    }
    void OnDestroy() override {
        if (m_network) m_network->ForgetNodes();
        m_network = nullptr;
    }
    SimulatedAdNetwork* m_network;
};

// The worker starts last, once the members it reads are initialised. The mutex guards only the
// queue, the listener and the stop flag. Timed actions, banners, ready flags and the showing
// advertisement are used without it, so they belong to the thread that calls Update.
SimulatedAdNetwork::SimulatedAdNetwork(engine::Engine& engine, AdNetworkBehaviour behaviour)
    : m_engine(engine), m_behaviour(std::move(behaviour)), m_rng(m_behaviour.Seed) {
    ViewNode();  // its node ticks the network every frame
    m_worker = std::thread([this] { WorkerLoop(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    Shutdown();
    if (m_view) {
        // Cut before Destroy, so that neither the view's OnDestroy nor a late Update calls back
        // into a network that is being destroyed.
        m_view->m_network = nullptr;
        m_view->GetNode().Destroy();
    }
}

void SimulatedAdNetwork::SetListener(IAdNetworkListener* listener) {
    std::lock_guard lock(m_mutex);
    m_listener = listener;
}

// Must not be called from inside a listener callback, because it joins the worker that runs them.
// A second call returns at once, which lets the destructor follow an explicit Shutdown.
void SimulatedAdNetwork::Shutdown() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stop) return;
        m_stop = true;
    }
    m_cv.notify_all();
    // Joined with the mutex released, since the worker has to take it to see m_stop and leave its
    // loop.
    if (m_worker.joinable()) m_worker.join();
    // Results that were never delivered still close their jobs.
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_queue.size(); ++i) m_engine.MainThread().EndJob();
    m_queue.clear();
    m_listener = nullptr;
    m_timed.clear();
}

void SimulatedAdNetwork::WorkerLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // Stopping wins over a queue that still holds callbacks; Shutdown closes the jobs of those
        // left behind.
        if (m_stop) return;
        auto callback = std::move(m_queue.front());
        m_queue.pop_front();
        // The listener is read at delivery, not when the callback was queued, so SetListener also
        // affects callbacks already waiting. With no listener the callback is dropped but its job
        // is still closed below.
        IAdNetworkListener* listener = m_listener;
        // The listener runs outside the lock, but Shutdown cannot finish (and the
        // listener cannot go) until this iteration is over: it joins the thread.
        lock.unlock();
        if (listener) callback(*listener);
        m_engine.MainThread().EndJob();
        lock.lock();
    }
}

// Queues a callback for the worker, which runs them one at a time in the order queued. Each
// BeginJob is matched by exactly one EndJob, in WorkerLoop after the callback or in Shutdown if it
// never ran. After a stop no job is opened, so none is left to close.
void SimulatedAdNetwork::Deliver(std::function<void(IAdNetworkListener&)> callback) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stop) return;
        m_engine.MainThread().BeginJob();
        m_queue.push_back(std::move(callback));
    }
    m_cv.notify_one();
}

double SimulatedAdNetwork::Now() const { return m_engine.Clock().UnscaledTime(); }

// Even a zero or negative delay waits for an Update to run the action, so a result never arrives
// inside the call that asked for it. m_order separates actions due at the same moment.
void SimulatedAdNetwork::After(double seconds, std::function<void()> action) {
    m_timed.push_back({Now() + std::max(0.0, seconds), m_order++, std::move(action)});
}

void SimulatedAdNetwork::Update(float unscaledDelta) {
    double now = Now();
    // Due results in the order they were scheduled; an action may schedule more.
    std::vector<Timed> due;
    // Actions still waiting stay in front and due ones move to the back: at time 5.0, dues of 4.9,
    // 7.0 and 5.0 leave 7.0 in the list and take out the other two. Taking them out first lets an
    // action call After without disturbing the loop that runs it.
    auto split = std::stable_partition(m_timed.begin(), m_timed.end(), [now](const Timed& t) { return t.due > now + 1e-9; });
    std::move(split, m_timed.end(), std::back_inserter(due));
    m_timed.erase(split, m_timed.end());
    // Sorted by due time, then by scheduling order: actions scheduled with dues 3.0, 2.5 and 3.0
    // run second, first, third.
    std::sort(due.begin(), due.end(),
              [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& t : due) t.action();

    if (m_showing) {
        if (m_showing->remaining > 0) {
            // Clamped at zero, so the countdown is finished here once: 0.01 s left minus a 0.016 s
            // frame gives 0, and later frames skip this block.
            m_showing->remaining = std::max(0.0, m_showing->remaining - unscaledDelta);
            if (m_showing->remaining <= 0) FinishCountdown();
        }
        RefreshOverlay();
        if (m_view) m_view->GetNode().SetAsLastSibling();
    }
}

void SimulatedAdNetwork::InitializeSdk() {
    After(m_behaviour.InitLatency, [this] {
        // Read when the latency has passed, and copied into the callback so the worker thread does
        // not touch m_behaviour.
        bool ok = m_behaviour.InitSucceeds;
        Deliver([ok](IAdNetworkListener& l) { l.OnSdkInitialized(ok); });
    });
}

// This start has no failure result; InitSucceeds is not consulted.
void SimulatedAdNetwork::InitializeDirectSdk() {
    After(m_behaviour.InitLatency, [this] { Deliver([](IAdNetworkListener& l) { l.OnDirectSdkInitialized(); }); });
}

AdNetworkAdInfo SimulatedAdNetwork::Info(AdFormat format, const std::string& unitId,
                                         const std::string& placement) const {
    return {unitId, m_behaviour.NetworkName, placement, m_behaviour.For(format).Revenue};
}

// The outcome is settled now and only its report waits for the latency, so going offline during
// the wait does not change it. An empty code means success. While offline no random number is
// drawn and the failure index does not move.
void SimulatedAdNetwork::StartLoad(AdFormat format, const std::string& unitId) {
    const AdFormatBehaviour& b = m_behaviour.For(format);
    std::string code;
    if (m_behaviour.Offline) {
        code = "NO_NETWORK";
    } else if (std::uniform_real_distribution<double>(0.0, 1.0)(m_rng) >= b.Fill) {
        // Each format steps through its failure codes in turn and wraps round: with two codes,
        // successive failures alternate between them.
        int& i = m_failureIndex[format];
        code = b.FailureCodes.empty() ? "NO_FILL" : b.FailureCodes[std::size_t(i++) % b.FailureCodes.size()];
    }
    After(b.Latency, [this, format, unitId, code] {
        if (!code.empty()) {
            if (auto it = m_banners.find(format); it != m_banners.end()) it->second.loaded = false;
            Deliver([format, unitId, code](IAdNetworkListener& l) { l.OnAdLoadFailed(format, unitId, code); });
            return;
        }
        // Looked up again because the banner may have been destroyed or recreated with another
        // unit during the latency; only one still holding this unit is marked loaded.
        if (auto it = m_banners.find(format); it != m_banners.end() && it->second.unit == unitId) {
            it->second.loaded = true;
            DrawBanner(format, it->second);
        } else {
            m_ready[{format, unitId}] = true;
        }
        AdNetworkAdInfo info = Info(format, unitId);
        Deliver([format, info](IAdNetworkListener& l) { l.OnAdLoaded(format, info); });
    });
}

void SimulatedAdNetwork::LoadAd(AdFormat format, const std::string& unitId) {
    if (unitId.empty()) return;
    // A collapsible banner has to be created with this same unit first, as CreateBanner does not
    // start its load. For other formats, asking for a load withdraws a ready advertisement of that
    // unit until the new result arrives.
    if (format == AdFormat::BannerCollapsible) {
        auto it = m_banners.find(format);
        if (it == m_banners.end() || it->second.unit != unitId) return;
    } else {
        m_ready[{format, unitId}] = false;
    }
    StartLoad(format, unitId);
}

bool SimulatedAdNetwork::IsAdReady(AdFormat format, const std::string& unitId) const {
    auto it = m_ready.find({format, unitId});
    return it != m_ready.end() && it->second;
}

void SimulatedAdNetwork::ShowAd(AdFormat format, const std::string& unitId, const std::string& placement) {
    AdNetworkAdInfo info = Info(format, unitId, placement);
    // A refused show leaves the ready flag alone, so the advertisement can be tried again. An
    // advertisement already on screen decides the code first; DISPLAY_FAILED remains only for a
    // ready one refused by DisplayFails.
    if (!IsAdReady(format, unitId) || m_showing || m_behaviour.DisplayFails) {
        std::string code = m_showing ? "AD_ALREADY_SHOWING" : IsAdReady(format, unitId) ? "DISPLAY_FAILED" : "AD_NOT_READY";
        Deliver([format, info, code](IAdNetworkListener& l) { l.OnAdDisplayFailed(format, info, code); });
        return;
    }
    // One load pays for one show: the unit must be loaded again before the next.
    m_ready[{format, unitId}] = false;
    // Set before BuildOverlay, which ends in RefreshOverlay and that reads m_showing.
    m_showing = Showing{format, info, m_behaviour.Countdown, false, nullptr};
    BuildOverlay(*m_showing);
    // Both events travel in one callback, so display is reported before revenue with no other
    // event between them.
    Deliver([format, info](IAdNetworkListener& l) {
        l.OnAdDisplayed(format, info);
        l.OnRevenuePaid(format, info);
    });
    // Update finishes only countdowns above zero, so one that starts at zero has to be finished
    // here.
    if (m_showing->remaining <= 0) FinishCountdown();
}

void SimulatedAdNetwork::FinishCountdown() {
    if (!m_showing) return;
    m_showing->remaining = 0;
    // A negative RewardAfterClose grants the reward as the countdown ends; zero or more leaves it
    // to CloseAd. rewardSent keeps it single, since CloseAd(true) runs this method again.
    if (m_showing->format == AdFormat::Rewarded && m_behaviour.GrantReward && m_behaviour.RewardAfterClose < 0 &&
        !m_showing->rewardSent) {
        m_showing->rewardSent = true;
        AdNetworkAdInfo info = m_showing->info;
        Deliver([info](IAdNetworkListener& l) { l.OnRewardReceived(info); });
    }
    RefreshOverlay();
}

// Passing true completes the countdown and earns the reward; false closes early and grants nothing
// further. Returns false when nothing is showing.
bool SimulatedAdNetwork::CloseAd(bool afterCountdown) {
    if (!m_showing) return false;
    if (afterCountdown) FinishCountdown();
    // Copied because the reset below destroys the original, while the node and the callback still
    // need its values.
    Showing s = *m_showing;
    m_showing.reset();
    if (s.node) s.node->Destroy();
    Deliver([s](IAdNetworkListener& l) { l.OnAdHidden(s.format, s.info); });
    // Hidden is queued first and the reward goes through After, so the listener hears of the
    // closing before the reward, even with a delay of 0.
    if (afterCountdown && s.format == AdFormat::Rewarded && m_behaviour.GrantReward && !s.rewardSent) {
        AdNetworkAdInfo info = s.info;
        After(m_behaviour.RewardAfterClose, [this, info] { Deliver([info](IAdNetworkListener& l) { l.OnRewardReceived(info); }); });
    }
    return true;
}

std::optional<AdFormat> SimulatedAdNetwork::ShowingFormat() const {
    if (!m_showing) return std::nullopt;
    return m_showing->format;
}

void SimulatedAdNetwork::SimulateForeground() {
    Deliver([](IAdNetworkListener& l) { l.OnApplicationForeground(); });
}

// ----- banners -----

void SimulatedAdNetwork::CreateBanner(AdFormat format, const std::string& unitId, bool atTop) {
    // Starts from a clean entry, so the new banner is neither loaded nor shown whatever the old
    // one was.
    DestroyBanner(format);
    BannerView& v = m_banners[format];
    v.unit = unitId;
    v.atTop = atTop;
    if (format != AdFormat::BannerCollapsible) StartLoad(format, unitId);
}

void SimulatedAdNetwork::ShowBanner(AdFormat format) {
    auto it = m_banners.find(format);
    if (it == m_banners.end()) return;
    // Taken before the flag changes, so revenue is reported only when a loaded banner goes from
    // hidden to shown, not on repeated calls.
    bool wasShown = it->second.shown && it->second.loaded;
    it->second.shown = true;
    DrawBanner(format, it->second);
    if (!wasShown && it->second.loaded) {
        AdNetworkAdInfo info = Info(format, it->second.unit);
        Deliver([format, info](IAdNetworkListener& l) { l.OnRevenuePaid(format, info); });
    }
}

// The load survives hiding, so a later ShowBanner can draw the strip at once.
void SimulatedAdNetwork::HideBanner(AdFormat format) {
    auto it = m_banners.find(format);
    if (it == m_banners.end()) return;
    it->second.shown = false;
    DrawBanner(format, it->second);
}

void SimulatedAdNetwork::DestroyBanner(AdFormat format) {
    auto it = m_banners.find(format);
    if (it == m_banners.end()) return;
    if (it->second.node) it->second.node->Destroy();
    m_banners.erase(it);
}

bool SimulatedAdNetwork::IsBannerShowing(AdFormat format) const {
    auto it = m_banners.find(format);
    return it != m_banners.end() && it->second.shown && it->second.loaded;
}

// The overlay and strips are children of the view's node and go with it. Only the pointers are
// dropped: banner states stay, and the next DrawBanner of a visible one builds a new view and
// strip.
void SimulatedAdNetwork::ForgetNodes() {
    m_view = nullptr;
    if (m_showing) m_showing->node = nullptr;
    for (auto& [f, v] : m_banners) v.node = nullptr;
}

// ----- drawing -----

engine::Node& SimulatedAdNetwork::ViewNode() {
    if (!m_view) {
        engine::Node& n = m_engine.PersistentRoot().CreateChild("SimulatedAdNetwork");
        n.Stretch();
        m_view = &n.AddBehaviour<SimulatedAdNetworkView>(this);
    }
    return m_view->GetNode();
}

namespace {

engine::Node& AddLabel(engine::Node& parent, const char* name, const std::string& text, float size, float y) {
    engine::Node& n = parent.CreateChild(name);
    n.size = {900, size * 1.6f};
    n.position = {0, y};
    auto& t = n.AddText();
    t.text = text;
    t.font = "bold";
    t.size = size;
    t.outline = true;
    return n;
}

}  // namespace

void SimulatedAdNetwork::BuildOverlay(Showing& s) {
    engine::Node& root = ViewNode();
    root.SetAsLastSibling();
    engine::Node& n = root.CreateChild(kOverlayName);
    n.Stretch();
    auto& bg = n.AddImage();
    bg.color = {0.08f, 0.09f, 0.14f, 0.96f};
    n.AddPointer();  // swallows taps meant for the screens below
    AddLabel(n, "Title", "Advertisement", 72, 160);
    AddLabel(n, "Format", std::string(AdFormatKey(s.format)), 44, 60);
    AddLabel(n, "Countdown", "", 56, -60);
    engine::Node& btn = n.CreateChild("BtnClose");
    btn.anchorMin = btn.anchorMax = {1, 1};
    btn.size = {120, 120};
    btn.position = {-100, -100};
    btn.AddImage().color = {0.9f, 0.9f, 0.9f, 1};
    auto& p = btn.AddPointer();
    p.handler = kCloseHandler;
    p.pressFeedback = true;
    p.onClick = [this](const engine::PointerEvent&) { CloseAd(true); };
    // Child of the button, so it appears and disappears with it.
    AddLabel(btn, "X", "X", 64, 0).GetText()->color = {0.1f, 0.1f, 0.1f, 1};
    s.node = &n;
    // Fills in the countdown and hides the close button straight away; it needs s to be the entry
    // in m_showing, with its node already set.
    RefreshOverlay();
}

void SimulatedAdNetwork::RefreshOverlay() {
    if (!m_showing || !m_showing->node) return;
    engine::Node& n = *m_showing->node;
    bool done = m_showing->remaining <= 0;
    if (engine::Node* c = n.Find("Countdown")) {
        std::string text;
        // Rounded up, so 4.2 s left reads 5 and the last fraction of a second still reads 1.
        if (!done) text = std::to_string(int(std::ceil(m_showing->remaining)));
        else if (m_showing->format == AdFormat::Rewarded && m_showing->rewardSent) text = "Reward granted";
        c->GetText()->text = text;
    }
    if (engine::Node* b = n.Find("BtnClose")) b->SetActive(done);
}

// Brings the strip in line with its flags and may be called repeatedly. The node is made on first
// sight and only deactivated when hidden; size and anchors are worked out again on each visible
// draw.
void SimulatedAdNetwork::DrawBanner(AdFormat format, BannerView& view) {
    bool visible = view.shown && view.loaded;
    if (!visible) {
        if (view.node) view.node->SetActive(false);
        return;
    }
    if (!view.node) {
        engine::Node& n = ViewNode().CreateChild(format == AdFormat::MREC ? "SimulatedMREC"
                                                 : format == AdFormat::BannerCollapsible ? "SimulatedBannerCollapsible"
                                                                                         : "SimulatedBanner");
        n.AddImage().color = {0.95f, 0.95f, 0.95f, 1};
        AddLabel(n, "Label", std::string(AdFormatLabel(format)) + " ad", 36, 0).GetText()->color = {0.3f, 0.3f, 0.3f, 1};
        view.node = &n;
    }
    engine::Node& n = *view.node;
    float dp = format == AdFormat::MREC ? 250.0f : (m_behaviour.Tablet ? 90.0f : 50.0f);
    if (format == AdFormat::Banner && m_behaviour.AdaptiveBannerHeight > 0) dp = float(m_behaviour.AdaptiveBannerHeight);
    // Density-independent points become pixels at 160 dpi to one, then canvas units: 50 dp at 320
    // dpi is 100 px, which is 50 units on a screen twice as wide as the canvas.
    float px = std::nearbyint(dp * m_behaviour.Dpi / 160.0f);
    float screenW = m_engine.ScreenSize().x > 0 ? m_engine.ScreenSize().x : 1080.0f;
    float h = px * engine::Engine::kCanvasWidth / screenW;
    float y = view.atTop ? 1.0f : 0.0f;
    if (format == AdFormat::MREC) {
        n.anchorMin = n.anchorMax = {0.5f, y};
        // Keeps the 300 by 250 shape: a height of 100 gives a width of 120.
        n.size = {h * 300.0f / 250.0f, h};
    } else {
        n.anchorMin = {0, y};
        n.anchorMax = {1, y};
        // With the anchors on both side edges, a width of 0 adds nothing to the stretch, so the
        // strip spans the full width.
        n.size = {0, h};
    }
    // The pivot sits on the same edge as the anchors, so the strip grows inwards from the top or
    // bottom of the screen.
    n.pivot = {0.5f, y};
    n.position = {0, 0};
    n.SetActive(true);
}

}  // namespace Brivane::Ads

// The session: its stores, its managers in the order they depend on each other, and the
// end of it.
#include "app/Session.h"

#include "ads/AdsManager.h"
#include "ads/BVAdsEvent.h"
#include "analytics/AnalyticsService.h"
#include "analytics/BV_MMPManager.h"
#include "analytics/TrackingManager.h"
#include "app/BannerLayout.h"
#include "app/PopupHost.h"
#include "app/SessionHosts.h"
#include "app/StartupWiring.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "config/RemoteServiceManager.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/storage/DiskWriter.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveStorage.h"
#include "framework/AppReviewManager.h"
#include "framework/BVSceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/NotifyManager.h"
#include "framework/SoundManager.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UILoadingScreen.h"
#include "level/LevelRun.h"
#include "profile/EarnedRewards.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

// The node owns the manager, and the returned pointer only borrows it until the destructor removes
// the node. Each node is added to m_nodes as it is made, and that order decides the order of
// destruction.
template <class T, class... Args>
T* Session::Make(const char* name, Args&&... args) {
    engine::Node& node = m_engine.PersistentRoot().CreateChild(name);
    m_nodes.push_back(&node);
    T& made = node.AddBehaviour<T>(std::forward<Args>(args)...);
    return &made;
}

Session::Session(engine::Engine& engine, SessionOptions options)
    : m_engine(engine), m_options(std::move(options)) {
    // Comes first because the managers below are given references to the preferences and the
    // saves.
    OpenStores();
    m_analytics = std::make_unique<AnalyticsService>();
    m_bus = std::make_unique<EventDispatcher>();
    m_notify = std::make_unique<Notify::NotifyManager>();
    m_earned = std::make_unique<EarnedRewards>();
    m_adsEvents = std::make_unique<Ads::BVAdsEvent>();
    // Gets the session while its manager pointers are still null. The accessors dereference them
    // unchecked, so each one can be used only after the matching Make below.
    m_gameHost = std::make_unique<GameManagerHost>(*this);
    m_screenPopups = std::make_unique<ScreenPopups>(m_engine);

    // framework
    m_sound = Make<SoundManager>("SoundManager", *m_prefs);
    // Each Make may dereference only pointers set above it. Moving one of these calls up past
    // something it takes would bind a reference through null.
    m_review = Make<AppReviewManager>("AppReviewManager");
    m_scenes = Make<BVSceneManager>("BVSceneManager");
    m_loading = Make<UILoadingSceneController>("UILoadingSceneController", *m_scenes);
    m_loadingScreen = Make<UILoadingScreen>("UILoadingScreen");
    // analytics: attribution starts at once when the ad SDK has already reported ready
    m_mmp = Make<BV_MMPManager>("BV_MMPManager", *m_bus, *m_analytics,
                                [this] { return m_ads && m_ads->IsInitSDKSuccess; });
    m_tracking = Make<TrackingManager>("TrackingManager", *m_bus, *m_prefs, *m_mmp, *m_analytics);
    // config
    m_buildConfig = Make<BVGameConfig>("BVGameConfig", *m_saves);
    // Takes the tracker and the build configuration, which is why analytics comes before this
    // group. The remote settings and the profile in turn take the game manager.
    m_game = Make<GameManager>("GameManager", *m_prefs, *m_saves, *m_buildConfig, *m_tracking, *m_loading,
                               *m_gameHost);
    m_remote = Make<RemoteServiceManager>("RemoteServiceManager", *m_bus, *m_game, m_options.remoteConfigUrl);
    // profile
    m_profile = Make<ProfileManager>("ProfileManager", *m_bus, *m_saves, *m_prefs, *m_game, *m_tracking,
                                     *m_loading, *m_screenPopups, *m_earned);
    // Made after the profile it refers to, and so destroyed before it.
    m_lives = Make<LifeManager>("LifeManager", *m_bus, *m_prefs, *m_profile, *m_earned);
    // ads
    m_ads = Make<AdsManager>("AdsManager", *m_bus, *m_prefs, *m_buildConfig, *m_tracking, *m_mmp, *m_profile,
                             *m_loadingScreen, *m_screenPopups, *m_adsEvents);
}

void Session::OpenStores() {
    const std::filesystem::path& dir = m_options.dataDir;
    // The error_code form keeps a failure to create the folder from throwing out of the
    // constructor; a folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Saves and preference writes go to one writer thread; the main thread never waits on
    // the disk but to go to the background or to quit.
    if (m_options.writeBehind) m_writer = std::make_unique<engine::DiskWriter>(&m_engine.MainThread());
    m_prefs = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::InFolder(dir));
    // Without a writer the store keeps writing for itself, at once; the save storage below follows
    // the same rule.
    if (m_writer) m_prefs->UseWriter(m_writer.get());
    // Settings given by the caller win, and the asset is read only when there are none. If that
    // text is absent or yields no settings, the value stays empty.
    std::optional<engine::SaveSettings> settings = m_options.saveSettings;
    if (!settings) {
        if (auto text = m_engine.Res().LoadText("Settings/SaveStorage"))
            settings = engine::SaveSettings::FromText(*text, "Settings/SaveStorage");
    }
    // Noted before empty settings are substituted below. The save storage is made in either case,
    // so its existence does not tell whether progress can be saved; this flag does.
    m_canSave = settings.has_value();
    if (!settings)
        engine::Log::Error(
            "the save storage has no settings (assets Settings/SaveStorage): progress cannot be saved");
    // Without settings, saves fail instead of being written unencrypted.
    m_saves = std::make_unique<engine::SaveStorage>(dir, settings.value_or(engine::SaveSettings{}));
    if (m_writer) m_saves->UseWriter(m_writer.get());
    // The key's work factor is paid on a worker while the splash plays.
    if (m_canSave && m_writer) m_saves->DeriveKeysAhead(&m_engine.MainThread());
}

// Nodes made last go first: AdsManager, then LifeManager, and so on down to SoundManager. The bus,
// the stores and the other objects the session owns are still alive during this loop, because
// managers hold references to them.
Session::~Session() {
    // The managers go in the reverse order of their making, each while those it uses remain.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
        // Detaching takes ownership from the engine's persistent root, so the reset destroys the
        // manager at this point in the order. Left attached, it would stay in the engine's tree
        // after the session it refers to was gone.
        std::unique_ptr<engine::Node> doomed = (*it)->Detach();
        doomed.reset();
    }
    m_nodes.clear();
    // Both stores may hold a plain pointer to the writer, so they are destroyed before it.
    m_saves.reset();
    m_prefs.reset();
    m_writer.reset();
}

// Like the three accessors below, creates its object at the first call and returns the same one
// afterwards. The constructor calls none of them, so objects that are given the session are made
// only once someone asks.
LevelRun& Session::Run() {
    if (!m_run) m_run = std::make_unique<LevelRun>();
    return *m_run;
}
PopupHost& Session::Popups() {
    if (!m_popups) m_popups = std::make_unique<PopupHost>(*this);
    return *m_popups;
}
StartupWiring& Session::Startup() {
    if (!m_startup) m_startup = std::make_unique<StartupWiring>(*this);
    return *m_startup;
}
BannerLayout& Session::Banners() {
    if (!m_banners) m_banners = std::make_unique<BannerLayout>(*this);
    return *m_banners;
}

// Must run while the managers are still alive, so before the destructor, which does not call it
// and does not do the profile's and the lives' quitting steps.
void Session::Close() {
    m_remote->CancelTransfers();
    m_profile->OnApplicationQuit();
    m_lives->OnApplicationQuit();
    // The flushes come after both quit calls, so that whatever those write is included. With a
    // writer thread, writes may still be queued at this point, and this is where the main thread
    // waits for them.
    m_prefs->Flush();
    m_saves->Flush();
}

}  // namespace Brivane::Tessly

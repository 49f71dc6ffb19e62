// The remote settings service: checks that the configured address answers, fetches the
// settings from it and applies them, field by field, to the game manager's current
// record, which is then saved for the next start. Network work runs on a worker
// thread; everything it finds is applied on the main thread.
//
// The address comes from "Settings/RemoteService", is overridden by the
// TESSLY_REMOTE_CONFIG environment variable and, above both, by the command line.
// With no address, or no network, the service reports completion at once.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "config/RemoteFetch.h"
#include "engine/task/Task.h"
#include "framework/PersistentManager.h"

namespace engine {
class Reachability;
}

namespace Brivane {

class EventDispatcher;
namespace Tessly {
class GameManager;
}

struct RemoteServiceSettings {
    static constexpr const char* SETTINGS_PATH = "Settings/RemoteService";
    static constexpr std::string_view URL_ENVIRONMENT = "TESSLY_REMOTE_CONFIG";

    std::string Url;                     // empty: no service
    double TimeoutSeconds = 10.0;        // a fetch that takes longer fails
    std::size_t MaxBytes = 1024 * 1024;  // a larger answer fails

    // The file's text (missing members keep their defaults; a damaged or missing file
    // gives defaults and a warning), then the environment variable, then the command
    // line's address (`addressOverride`; empty: none).
    static RemoteServiceSettings Load(const std::optional<std::string>& fileText,
                                      const std::string& addressOverride = {});

    Tessly::RemoteFetchSettings ToFetchSettings() const;
};

class RemoteServiceManager : public PersistentManager {
  public:
    // The analytics user property that carries the test segment.
    static constexpr std::string_view AB_SEGMENT = "absegment";

    // New remote values go into `game`'s record; `addressOverride` is the command line's
    // address (empty: none).
    RemoteServiceManager(EventDispatcher& bus, Tessly::GameManager& game, std::string addressOverride = {});

    // The service reported itself usable; set once.
    std::atomic<bool> IsInitSuccess{false};
    // Remote values have been applied, or there was no network (or no address) at start.
    bool IsLoadRemoteCompleted = false;
    // The check or the fetch failed: no remote values will come in this run.
    bool IsLoadRemoteFailed = false;

    // Runs when the object starts; later calls do nothing.
    void Initialize();
    bool IsNetworkAvaiable() const;
    // Sets "absegment" to the value ("unknow" when empty) once the service is usable,
    // checking once a second, at most 10 times.
    void SetUserProperti(const std::string& segmentValue);

    const RemoteServiceSettings& Settings() const { return m_settings; }
    bool HasAddress() const { return !m_settings.Url.empty(); }
    // Replaces the settings read at creation (tests); only before Initialize.
    void SetSettings(RemoteServiceSettings settings) { m_settings = std::move(settings); }
    // The device's reachability; the desktop one by default.
    void SetReachability(std::unique_ptr<engine::Reachability> reachability);
    // Receives user properties (the analytics client); by default they are logged.
    void SetUserPropertyHandler(std::function<void(std::string_view name, std::string_view value)> handler);
    // Why the last check or fetch failed; empty when none did.
    const std::string& LastError() const { return m_lastError; }
    // Abandons a check or fetch in flight (quitting never waits on the network); nothing
    // it finds is applied.
    void CancelTransfers() { m_alive->Value = false; }

    ~RemoteServiceManager() override;

  protected:
    void OnCreated() override;
    void Start() override { Initialize(); }
    void OnDestroy() override;

  private:
    struct Alive {
        std::atomic<bool> Value{true};
    };
    void ReportCompletedAtOnce(const std::string& why);
    void OnDependencies(const Tessly::RemoteFetchResult& check);
    void OnFetched(const Tessly::RemoteFetchResult& fetch);
    engine::Task SetUserPropertyWhenReady(std::string value);
    void JoinWorker();

    EventDispatcher& m_bus;
    Tessly::GameManager& m_game;
    std::string m_addressOverride;
    std::function<void(std::string_view, std::string_view)> m_propertyHandler;
    RemoteServiceSettings m_settings;
    std::unique_ptr<engine::Reachability> m_reachability;
    bool m_isInit = false;
    std::string m_lastError;
    std::thread m_worker;
    std::shared_ptr<Alive> m_alive = std::make_shared<Alive>();
};

}  // namespace Brivane

// The remote settings service: its settings, the check and the fetch on a worker
// thread, and the application of the answer on the main thread.
#include "config/RemoteServiceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "config/GameManager.h"
#include "config/RemoteConfigDataModel.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/data/JsonLimits.h"
#include "engine/platform/Reachability.h"
#include "engine/resource/Resources.h"
#include "engine/task/TaskScheduler.h"
#include "framework/EventDispatcher.h"

namespace Brivane {
namespace {

// Runs two requests in sequence on one worker, a check and then the fetch, and posts each outcome
// to the main thread, where flags, events and the game's record are updated. OnCreated must come
// before Initialize, since it loads the address and limits the worker copies. The shared m_alive
// flag ties the lifetime together: clearing it abandons a running transfer and turns jobs still
// queued into no-ops. SetUserProperti runs beside this as a task that waits for the check to
// succeed.
constexpr std::string_view kTag = "[RemoteServiceManager] ";
constexpr int SET_PROPERTY_CHECKS = 10;

// The address without its query, so nothing carried in it reaches the log.
std::string Where(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

// ---- Settings ----

RemoteServiceSettings RemoteServiceSettings::Load(const std::optional<std::string>& fileText,
                                                  const std::string& addressOverride) {
    RemoteServiceSettings settings;
    if (!fileText) {
        engine::Log::Warning(std::string(kTag) + SETTINGS_PATH + " is missing; no remote settings address");
    } else {
        // Text over the limits becomes a discarded value without being parsed, so it shares the
        // warning path with malformed JSON.
        nlohmann::json json = engine::CheckJsonLimits(*fileText, SETTINGS_PATH).empty()
                                  ? nlohmann::json::parse(*fileText, nullptr, false)
                                  : nlohmann::json(nlohmann::json::value_t::discarded);
        auto readString = [&](const char* key, std::string& out) {
            // A missing key or a value of another type leaves `out` as it was, so the default
            // stands.
            if (auto it = json.find(key); it != json.end() && it->is_string()) out = it->get<std::string>();
        };
        if (json.is_discarded() || !json.is_object()) {
            engine::Log::Warning(std::string(kTag) + SETTINGS_PATH +
                                 " is not a JSON object; no remote settings address");
        } else {
            readString("url", settings.Url);
            // Zero, negative and non-finite values are passed over, and the default limit stays.
            if (auto it = json.find("timeoutSeconds"); it != json.end() && it->is_number() &&
                                                       it->get<double>() > 0 &&
                                                       std::isfinite(it->get<double>()))
                settings.TimeoutSeconds = it->get<double>();
            // Only an unsigned integer is taken: -1 or 1.5 leaves the default, so a negative
            // number cannot wrap round to a huge size.
            if (auto it = json.find("maxBytes");
                it != json.end() && it->is_number_unsigned() && it->get<std::size_t>() > 0)
                settings.MaxBytes = it->get<std::size_t>();
        }
    }
    // Later sources win: the environment variable replaces the file's address, and the override
    // replaces both. An empty value in either place is ignored, so it cannot switch a configured
    // address off.
    if (const char* url = std::getenv(std::string(URL_ENVIRONMENT).c_str()); url && *url) settings.Url = url;
    if (!addressOverride.empty()) settings.Url = addressOverride;
    return settings;
}

Tessly::RemoteFetchSettings RemoteServiceSettings::ToFetchSettings() const {
    Tessly::RemoteFetchSettings fetch;
    fetch.Url = Url;
    fetch.TimeoutMs = static_cast<long>(std::lround(TimeoutSeconds * 1000.0));
    // The connection gets no more time than the whole request: 2.5 seconds gives 2500 ms for both,
    // while 10 seconds gives 10000 ms and a connection limit of 5000 ms.
    fetch.ConnectTimeoutMs = std::min(fetch.TimeoutMs, 5000L);
    fetch.MaxBytes = MaxBytes;
    return fetch;
}

// ---- The service ----

RemoteServiceManager::RemoteServiceManager(EventDispatcher& bus, Tessly::GameManager& game,
                                           std::string addressOverride)
    : m_bus(bus), m_game(game), m_addressOverride(std::move(addressOverride)) {}

// Repeats the flag and join steps of OnDestroy, so a manager destroyed without that call still
// stops its worker. After OnDestroy both steps are harmless.
RemoteServiceManager::~RemoteServiceManager() {
    m_alive->Value = false;
    JoinWorker();
}

void RemoteServiceManager::OnCreated() {
    engine::Engine* engine = GetEngine();
    // Without an engine the file counts as missing, but the environment variable and the override
    // can still supply an address.
    m_settings = RemoteServiceSettings::Load(
        engine ? engine->Res().LoadText(RemoteServiceSettings::SETTINGS_PATH) : std::nullopt,
        m_addressOverride);
}

void RemoteServiceManager::OnDestroy() {
    // Cleared before the join, so the worker gives up its transfer instead of holding this thread
    // for the full time limit. Joining alone would not be enough, because posted jobs that capture
    // `this` may still be waiting in the queue.
    m_alive->Value = false;
    // Stops the user property tasks, which were started with `this` as owner and read members
    // after each wait.
    if (engine::Engine* engine = GetEngine()) engine->Tasks().StopOwner(this);
    JoinWorker();
    PersistentManager::OnDestroy();
}

void RemoteServiceManager::JoinWorker() {
    if (m_worker.joinable()) m_worker.join();
}

void RemoteServiceManager::SetReachability(std::unique_ptr<engine::Reachability> reachability) {
    m_reachability = std::move(reachability);
}

bool RemoteServiceManager::IsNetworkAvaiable() const {
    if (m_reachability) return m_reachability->IsOnline();
    return engine::CreateDesktopReachability()->IsOnline();
}

void RemoteServiceManager::ReportCompletedAtOnce(const std::string& why) {
    engine::Log::Info(std::string(kTag) + why + "; keeping the local settings");
    // OnFetched posts this same event after applying values, and OnDependencies posts it after a
    // failed check, so the event alone does not tell a listener that remote values were loaded.
    m_bus.PostEvent(BVEventID::RemoteServiceLoadRemoteCompleted);
    IsLoadRemoteCompleted = true;
}

void RemoteServiceManager::Initialize() {
    if (m_isInit) return;
    // Set before the tests below, so a start that ends early, for example without a network, is
    // not tried again by a later call.
    m_isInit = true;
    if (!IsNetworkAvaiable()) {
        ReportCompletedAtOnce("no network");
        return;
    }
    if (!HasAddress()) {
        ReportCompletedAtOnce("no remote settings address configured");
        return;
    }
    engine::Engine* engine = GetEngine();
    if (!engine) {
        ReportCompletedAtOnce("no engine to deliver the answer");
        return;
    }
    engine::MainThreadQueue& mainThread = engine->MainThread();
    // Counted before the thread exists, so the matching EndJob cannot come first. The worker calls
    // EndJob after its last Post, whichever way the requests end.
    mainThread.BeginJob();
    // The answers are applied only while `alive` holds: the manager clears it before it goes.
    m_worker = std::thread([this, &mainThread, alive = m_alive, fetch = m_settings.ToFetchSettings()] {
        // The check: the address must answer with a JSON object.
        Tessly::RemoteFetchResult check = Tessly::RemoteFetch::FetchNow(fetch, &alive->Value);
        // Read now because the next statement moves `check` into the posted job.
        const bool usable = check.Ok;
        mainThread.Post([this, alive, check = std::move(check)] {
            if (!alive->Value) return;
            OnDependencies(check);
        });
        if (usable && alive->Value) {
            // Asks the same address again; the values applied are those of this second answer,
            // while the first serves only as the check.
            Tessly::RemoteFetchResult values = Tessly::RemoteFetch::FetchNow(fetch, &alive->Value);
            mainThread.Post([this, alive, values = std::move(values)] {
                if (!alive->Value) return;
                OnFetched(values);
            });
        }
        mainThread.EndJob();
    });
}

void RemoteServiceManager::OnDependencies(const Tessly::RemoteFetchResult& check) {
    if (!check.Ok) {
        m_lastError = check.Error;
        IsLoadRemoteFailed = true;
        engine::Log::Warning(std::string(kTag) + "the remote settings service is not usable: " + check.Error);
        m_bus.PostEvent(BVEventID::RemoteServiceLoadRemoteCompleted);
        return;
    }
    // This flag is what SetUserPropertyWhenReady waits for; the fetch may still be running when it
    // turns true.
    IsInitSuccess = true;
    m_bus.PostEvent(BVEventID::RemoteServiceInitSuccess);
}

void RemoteServiceManager::OnFetched(const Tessly::RemoteFetchResult& fetch) {
    if (!fetch.Ok) {
        m_lastError = fetch.Error;
        IsLoadRemoteFailed = true;
        engine::Log::Warning(std::string(kTag) + "the remote settings fetch failed: " + fetch.Error);
        return;
    }
    Tessly::GameManager& manager = m_game;
    Tessly::RemoteConfigDataModel& record = manager.RemoteConfigData();
    // `record` is a reference, so the values are written into the manager's own record, and the
    // same object is passed to UpdateNewRemoteconfig below.
    const Tessly::RemoteApplyReport report =
        Tessly::ApplyRemoteValues(record, Tessly::RemoteValuesFromJson(fetch.Values));
    engine::Log::Info(std::string(kTag) + "applied " + std::to_string(report.Applied.size()) +
                      " remote values from " + Where(m_settings.Url));
    IsLoadRemoteCompleted = true;
    manager.UpdateNewRemoteconfig(record, true);
    // Posted last, so listeners find the completed flag set and the new record already handed
    // over.
    m_bus.PostEvent(BVEventID::RemoteServiceLoadRemoteCompleted);
}

// ---- User property ----

void RemoteServiceManager::SetUserPropertyHandler(
    std::function<void(std::string_view name, std::string_view value)> handler) {
    m_propertyHandler = std::move(handler);
}

void RemoteServiceManager::SetUserProperti(const std::string& segmentValue) {
    // An empty segment is replaced, so the handler is not given an empty value.
    std::string value = segmentValue.empty() ? std::string("unknow") : segmentValue;
    engine::Engine* engine = GetEngine();
    if (!engine) return;
    engine->Tasks().Start(SetUserPropertyWhenReady(std::move(value)), this);
}

// `value` is taken by value because the task goes on after the caller has returned; a reference
// could dangle across the waits.
engine::Task RemoteServiceManager::SetUserPropertyWhenReady(std::string value) {
    // Looks once a second, at most ten times. If the check succeeds after 2.5 seconds, the wait
    // that ends at about 3 seconds is the last; if it already succeeded, there is no wait.
    for (int check = 0; check < SET_PROPERTY_CHECKS && !IsInitSuccess; ++check)
        co_await engine::WaitRealtime(1.0);
    // The loop also ends when its tries run out, and then the property is dropped without a
    // message.
    if (!IsInitSuccess) co_return;
    if (m_propertyHandler) {
        m_propertyHandler(AB_SEGMENT, value);
    } else {
        engine::Log::Info(std::string(kTag) + "user property " + std::string(AB_SEGMENT) + " = " + value);
    }
}

}  // namespace Brivane

// Cloud save on this device: the player's record follows them to another device.
//
// Nothing is kept apart from the saved record to be sent: the record on disk is the outbox.
// The sync remembers a fingerprint of the last record the service holds from this device
// (and that record's version, the last common version); the record differs from it once
// the player made progress since, so an upload is due — after a kill, an outage or a
// refused request alike, the next start still sends it.
//
// At start, on return to the foreground and after each save that leaves progress to send,
// the device asks the service for the account's version:
//   same version, no progress here        → nothing to do
//   same version, progress here            → upload, based on that version
//   newer version, no progress here        → the newer record replaces this device's
//   newer version, progress here too       → the player chooses, seeing both side by side;
//                                            the record not chosen stays a version on the service
// A failed request is retried with back-off (2 s doubling to 5 minutes). Saves never start
// more than one request at a time, nor one inside the back-off: whatever is sent is the
// newest record at the time of sending.
//
// Every request runs on a worker thread; its result is applied on the main thread (the
// engine's main-thread queue), so the record and this object are only touched there.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "cloudsave/CloudClient.h"
#include "engine/core/MainThreadQueue.h"

namespace engine {
class MainThreadQueue;
class SaveStorage;
}  // namespace engine

namespace Brivane::Tessly {

// What the sync needs of the player's record (the app gives it the profile).
class ICloudRecord {
  public:
    virtual ~ICloudRecord() = default;
    // The record as it is now, as the JSON the save file holds.
    virtual nlohmann::json CurrentRecord() const = 0;
    // Puts `record` in place of the player's and saves it; false (with why) when it is no record.
    virtual bool ReplaceRecord(const nlohmann::json& record, std::string* why) = 0;
    // Whether the record may be replaced now (not in the middle of a level).
    virtual bool CanReplaceNow() const { return true; }
};

// One side of a choice: what a player recognises of their progress.
struct CloudSummary {
    int level = 0;
    int coins = 0;
    int decorate = 0;     // decorate home items unlocked
    std::string savedAt;  // UTC time text, when known
    static CloudSummary Of(const nlohmann::json& record, std::string savedAt);
    nlohmann::json ToJson() const;
};

// What the player is told about the last thing the sync did (the dialog's words for it).
enum class CloudNotice {
    None,
    NoService,           // no usable service address is set
    SettingsUnreadable,  // the saved cloud settings were damaged
    Unreachable,         // the service did not answer; tried again later
    Refused,             // the service refused the request
    Choose,              // another device saved progress too
    LinkCodeReady,       // a link code is shown
    CodeWrong,           // the code entered is wrong, used or expired
    Linked,              // this device joined the account of a code
    Busy,                // a request is already on its way
    TurnOnFirst,         // a link code needs cloud save on
    LeaveLevelFirst,     // the other record cannot replace this one in a level
};

enum class CloudStep { Nothing, Upload, Adopt, Choose };
// What a sync does, from the last common version, whether this device made progress since
// it, and the service's version.
CloudStep PlanCloudSync(std::int64_t commonVersion, bool progressHere, std::int64_t serviceVersion);

class CloudSync {
  public:
    static constexpr const char* kFile = "cloud_sync";
    static constexpr double kFirstRetry = 2.0;
    static constexpr double kLongestRetry = 300.0;
    static constexpr long kRequestTimeoutMs = 10000;

    struct Clock {
        std::function<double()> seconds;       // a steady clock (the game's time)
        std::function<std::string()> utcText;  // the wall clock as text
    };
    // `url` is the service's address (empty: cloud save cannot be turned on); a request
    // with no answer after `requestTimeoutMs` counts as unanswered and is tried again later.
    CloudSync(ICloudRecord& record, engine::SaveStorage& storage, engine::MainThreadQueue& main,
              std::string url, Clock clock, long requestTimeoutMs = kRequestTimeoutMs);
    virtual ~CloudSync();
    CloudSync(const CloudSync&) = delete;
    CloudSync& operator=(const CloudSync&) = delete;

    // Reads what the last session left and, when cloud save is on, syncs.
    void Start();
    void SetEnabled(bool on);
    bool Enabled() const { return m_state.enabled; }
    // The record was saved: an upload is due when it differs from the service's. A request
    // on its way sends the newest record after it; a back-off after a failure is waited out.
    void OnRecordSaved();
    void OnForeground();
    void RequestLinkCode();
    void EnterLinkCode(const std::string& code);
    // The player's answer to a choice: keep this device's record, or the other one.
    // False when no choice is waiting (or the other one cannot replace this one now).
    bool Choose(bool keepThisDevice);
    // Each frame: a retry whose time has come.
    void Tick();
    // Ends the worker (a request in progress is abandoned; nothing is lost by it).
    void Stop();

    // {enabled, account, version, pending, last_sync, conflict, link_code, busy, message}
    nlohmann::json State() const;
    bool HasChoice() const { return m_choice.has_value(); }
    const std::string& Message() const { return m_message; }
    CloudNotice Notice() const { return m_notice; }
    // Whether the service's address is usable (cloud save can be turned on).
    bool Available() const;
    bool Busy() const { return m_busy; }
    bool HasAccount() const { return m_state.who.Valid(); }
    const std::string& LinkCode() const { return m_linkCode; }
    const std::string& LastSync() const { return m_state.lastSync; }
    // Both sides of the waiting choice (this device's as it is now, the other one's); false
    // when none waits.
    bool ChoiceSides(CloudSummary* here, CloudSummary* there) const;

  private:
    struct Saved {
        bool enabled = false;
        CloudCredentials who;
        std::int64_t version = 0;  // the last common version
        std::string fingerprint;   // of the record the service holds at `version`
        std::string lastSync;
        std::string unanswered;  // of a record sent whose answer never came
    };
    struct Choice {
        std::int64_t serviceVersion = 0;
        nlohmann::json serviceRecord;
        CloudSummary there;
    };
    using Job = std::function<void()>;

    void Sync();
    void AfterRead(const CloudAnswer& answer);
    void Upload(std::int64_t base);
    void Adopt(std::int64_t version, const nlohmann::json& record);
    void Failed(const CloudAnswer& answer);
    void Tell(CloudNotice notice, std::string message);
    void Succeeded();
    bool ProgressHere() const;
    void Persist();
    void Load();
    // Runs `request` on the worker, then `done` with its answer on the main thread.
    void Run(std::function<CloudAnswer(const CloudClient&)> request,
             std::function<void(const CloudAnswer&)> done);
    void Worker();

    ICloudRecord& m_record;
    engine::SaveStorage& m_storage;
    engine::MainThreadQueue& m_main;
    std::string m_url;
    Clock m_clock;
    Saved m_state;
    std::optional<Choice> m_choice;
    std::string m_linkCode;
    std::string m_message;
    CloudNotice m_notice = CloudNotice::None;
    long m_timeoutMs = kRequestTimeoutMs;
    bool m_busy = false;
    bool m_again = false;
    bool m_adopting = false;
    double m_retryAt = -1;
    double m_retryDelay = kFirstRetry;

    // Answers posted to the main thread after this object is gone are dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::atomic<bool> m_abort{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace Brivane::Tessly

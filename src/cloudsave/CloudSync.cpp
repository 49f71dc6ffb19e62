// Cloud save on this device.
//
// Sections:
//   1. helpers: the record's fingerprint; CloudSummary; PlanCloudSync
//   2. construction, Stop, the worker thread and its jobs (Worker, Run)
//   3. the device's settings: Load, Persist; Start, Available, Tell
//   4. turning it on and off, when to sync (SetEnabled, OnRecordSaved, OnForeground, ProgressHere)
//   5. a sync: the account, reading the service's record (Sync, AfterRead)
//   6. sending this device's record (Upload), taking the service's (Adopt), the choice (Choose)
//   7. linking another device: RequestLinkCode, EnterLinkCode
//   8. failure and back-off, success, Tick
//   9. what it shows: ChoiceSides, State
#include "cloudsave/CloudSync.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/storage/SaveStorage.h"
#include "framework/TimeHelper.h"

namespace Brivane::Tessly {
namespace {

constexpr const char* kTag = "[Cloud] ";

// FNV-1a over the record's text: stable across builds and machines.
std::string Fingerprint(const nlohmann::json& record) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : record.dump()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

int IntMember(const nlohmann::json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

CloudSummary CloudSummary::Of(const nlohmann::json& record, std::string savedAt) {
    CloudSummary s;
    s.savedAt = std::move(savedAt);
    if (!record.is_object()) return s;
    s.level = IntMember(record, "Level");
    s.coins = IntMember(record, "Coin");
    if (const auto d = record.find("DecorateData"); d != record.end() && d->is_object())
        if (const auto items = d->find("ListItemUnlocked"); items != d->end() && items->is_array())
            s.decorate = static_cast<int>(items->size());
    return s;
}

nlohmann::json CloudSummary::ToJson() const {
    return {{"level", level}, {"coins", coins}, {"decorate", decorate}, {"saved_at", savedAt}};
}

CloudStep PlanCloudSync(std::int64_t commonVersion, bool progressHere, std::int64_t serviceVersion) {
    // A service behind this device (a record restored by support, a new account) gets
    // this device's record: nothing it holds is newer than what this device has seen.
    if (serviceVersion <= commonVersion)
        return progressHere || serviceVersion < commonVersion ? CloudStep::Upload : CloudStep::Nothing;
    return progressHere ? CloudStep::Choose : CloudStep::Adopt;
}

CloudSync::CloudSync(ICloudRecord& record, engine::SaveStorage& storage, engine::MainThreadQueue& main,
                     std::string url, Clock clock, long requestTimeoutMs)
    : m_record(record),
      m_storage(storage),
      m_main(main),
      m_url(std::move(url)),
      m_clock(std::move(clock)),
      m_timeoutMs(requestTimeoutMs) {
    m_thread = std::thread([this] { Worker(); });
}

CloudSync::~CloudSync() {
    Stop();
}

void CloudSync::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_stopping = true;
        m_abort = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CloudSync::Worker() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
    // Jobs never run still end their count, so a headless run does not wait on them.
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_jobs.size(); ++i) m_main.EndJob();
    m_jobs.clear();
}

void CloudSync::Run(std::function<CloudAnswer(const CloudClient&)> request,
                    std::function<void(const CloudAnswer&)> done) {
    m_busy = true;
    m_main.BeginJob();
    std::weak_ptr<int> alive = m_alive;
    Job job = [this, alive, request = std::move(request), done = std::move(done)] {
        const CloudClient client(m_url, &m_abort, m_timeoutMs);
        CloudAnswer answer = request(client);
        m_main.Post([this, alive, done, answer = std::move(answer)] {
            if (alive.expired()) return;
            m_busy = false;
            done(answer);
            if (!m_busy && m_again) {
                m_again = false;
                Sync();
            }
        });
        m_main.EndJob();
    };
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            m_main.EndJob();
            m_busy = false;
            return;
        }
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void CloudSync::Load() {
    const engine::LoadResult read = m_storage.Load(kFile, engine::SaveStorage::kDefaultKey);
    if (read.Missing()) return;
    if (!read.Ok()) {
        // Nothing of the player's progress is in this file; without it this device asks
        // to be linked again, and its record stays as it is.
        Tell(CloudNotice::SettingsUnreadable, "the cloud save settings could not be read (" + read.message +
                                                  "); turn cloud save on again or enter a link code");
        engine::Log::Warning(kTag + m_message);
        return;
    }
    const nlohmann::json j = nlohmann::json::parse(read.value, nullptr, false);
    if (!j.is_object()) return;
    m_state.enabled = j.value("enabled", false);
    m_state.who.account = j.value("account", "");
    m_state.who.token = j.value("token", "");
    m_state.version = j.value("version", std::int64_t{0});
    m_state.fingerprint = j.value("fingerprint", "");
    m_state.lastSync = j.value("last_sync", "");
    m_state.unanswered = j.value("unanswered", "");
}

void CloudSync::Persist() {
    // The token is a secret: it lives only in the sealed save storage, never in the log.
    const nlohmann::json j{{"enabled", m_state.enabled},         {"account", m_state.who.account},
                           {"token", m_state.who.token},         {"version", m_state.version},
                           {"fingerprint", m_state.fingerprint}, {"last_sync", m_state.lastSync},
                           {"unanswered", m_state.unanswered}};
    if (!m_storage.Save(kFile, engine::SaveStorage::kDefaultKey, j.dump()))
        engine::Log::Warning(std::string(kTag) +
                             "cannot keep the cloud save settings; the next start syncs again");
}

void CloudSync::Start() {
    Load();
    if (m_state.enabled) Sync();
}

bool CloudSync::Available() const {
    return CloudClient::CheckAddress(m_url).empty();
}

void CloudSync::Tell(CloudNotice notice, std::string message) {
    m_notice = notice;
    m_message = std::move(message);
}

void CloudSync::SetEnabled(bool on) {
    if (on && !Available()) {
        Tell(CloudNotice::NoService,
             m_url.empty() ? "no cloud save service is set for this game" : CloudClient::CheckAddress(m_url));
        return;
    }
    if (m_state.enabled == on) return;
    m_state.enabled = on;
    Tell(CloudNotice::None, "");
    if (!on) {
        // Nothing is sent any more: a waiting retry or choice is void (the service keeps
        // what it has, and turning cloud save on again asks anew).
        m_retryAt = -1;
        m_retryDelay = kFirstRetry;
        m_choice.reset();
    }
    Persist();
    if (on) Sync();
}

void CloudSync::OnRecordSaved() {
    if (m_adopting || !m_state.enabled) return;
    // A failure's back-off is kept: the retry sends the newest record when its time comes,
    // so a run of saves during an outage asks nothing of the service.
    if (m_retryAt >= 0) return;
    // A request on its way is followed by one more sync (Sync notes it), which reads the
    // newest record then; saves that change nothing the service lacks ask nothing.
    if (!m_busy && !ProgressHere()) return;
    Sync();
}

void CloudSync::OnForeground() {
    if (m_state.enabled) Sync();
}

bool CloudSync::ProgressHere() const {
    return Fingerprint(m_record.CurrentRecord()) != m_state.fingerprint;
}

void CloudSync::Sync() {
    if (!m_state.enabled || m_choice) return;
    if (m_busy) {
        m_again = true;
        return;
    }
    m_retryAt = -1;
    if (!m_state.who.Valid()) {
        Run([](const CloudClient& c) { return c.CreateAccount(); },
            [this](const CloudAnswer& a) {
                if (!a.Ok()) return Failed(a);
                m_state.who = {a.body.value("account", ""), a.body.value("token", "")};
                m_state.version = 0;
                m_state.fingerprint.clear();
                m_state.unanswered.clear();
                Persist();
                engine::Log::Info(std::string(kTag) + "new account " + m_state.who.account);
                Sync();
            });
        return;
    }
    const CloudCredentials who = m_state.who;
    Run([who](const CloudClient& c) { return c.ReadRecord(who); },
        [this](const CloudAnswer& a) { AfterRead(a); });
}

void CloudSync::AfterRead(const CloudAnswer& a) {
    if (!a.Ok()) return Failed(a);
    const std::int64_t there = a.version;
    const nlohmann::json record = a.body.value("data", nlohmann::json());
    // A newer version holding what this device already has (its own record, or the one
    // both devices last shared, written again) is no news: only the version moves on.
    if (there > m_state.version && !record.is_null()) {
        const std::string theirs = Fingerprint(record);
        // So is this device's own write whose answer never came: it reached the service.
        if (theirs == Fingerprint(m_record.CurrentRecord()) || theirs == m_state.fingerprint ||
            (!m_state.unanswered.empty() && theirs == m_state.unanswered)) {
            m_state.version = there;
            m_state.fingerprint = theirs;
        }
    }
    m_state.unanswered.clear();
    switch (PlanCloudSync(m_state.version, ProgressHere(), there)) {
        case CloudStep::Nothing:
            return Succeeded();
        case CloudStep::Upload:
            return Upload(there);
        case CloudStep::Adopt:
            if (record.is_null()) return Upload(there);
            if (!m_record.CanReplaceNow()) {
                // Taken once the player is out of the level; nothing is sent over it meanwhile.
                m_retryAt = (m_clock.seconds ? m_clock.seconds() : 0) + kFirstRetry;
                return;
            }
            return Adopt(there, record);
        case CloudStep::Choose: {
            if (record.is_null()) return Upload(there);
            Choice c;
            c.serviceVersion = there;
            c.serviceRecord = record;
            const auto at = a.body.find("saved_at");
            // The service stamps a record in milliseconds since 1970 (UTC); both sides show the
            // same time text.
            c.there =
                CloudSummary::Of(record, at != a.body.end() && at->is_number_integer()
                                             ? TimeHelper::FormatDateTime(std::chrono::sys_seconds(
                                                   std::chrono::seconds(at->get<std::int64_t>() / 1000)))
                                             : std::string());
            m_choice = std::move(c);
            Tell(CloudNotice::Choose, "another device saved progress too: choose which to keep");
            engine::Log::Info(std::string(kTag) + m_message);
            return;
        }
    }
}

void CloudSync::Upload(std::int64_t base) {
    const nlohmann::json record = m_record.CurrentRecord();
    const CloudCredentials who = m_state.who;
    const std::string fingerprint = Fingerprint(record);
    Run([who, base, record](const CloudClient& c) { return c.WriteRecord(who, base, record); },
        [this, fingerprint](const CloudAnswer& a) {
            if (a.kind == CloudAnswer::Kind::Conflict) return Sync();  // another device wrote first
            if (a.kind == CloudAnswer::Kind::Unreachable) {
                // The write may have reached the service all the same (the answer was late
                // or lost); the next read tells this device's own record from another's.
                m_state.unanswered = fingerprint;
                Persist();
            }
            if (!a.Ok()) return Failed(a);
            m_state.version = a.version;
            m_state.fingerprint = fingerprint;
            Succeeded();
            // A save during the upload is sent next.
            if (ProgressHere()) Sync();
        });
}

void CloudSync::Adopt(std::int64_t version, const nlohmann::json& record) {
    std::string why;
    m_adopting = true;
    const bool ok = m_record.ReplaceRecord(record, &why);
    m_adopting = false;
    if (!ok) {
        // The service's record is no use here: this device's stays, and goes up over it.
        engine::Log::Warning(std::string(kTag) + "the record on the service is not usable (" + why +
                             "); this device's record is kept and sent");
        return Upload(version);
    }
    m_state.version = version;
    m_state.fingerprint = Fingerprint(m_record.CurrentRecord());
    Succeeded();
}

bool CloudSync::Choose(bool keepThisDevice) {
    if (!m_choice || m_busy) return false;
    if (!keepThisDevice && !m_record.CanReplaceNow()) {
        Tell(CloudNotice::LeaveLevelFirst, "finish or leave the level first");
        return false;
    }
    const Choice choice = std::move(*m_choice);
    m_choice.reset();
    Tell(CloudNotice::None, "");
    const CloudCredentials who = m_state.who;
    const nlohmann::json here = m_record.CurrentRecord();
    if (keepThisDevice) {
        // The other device's record stays on the service as the version before this one.
        Upload(choice.serviceVersion);
        return true;
    }
    // This device's record goes up first, so it stays on the service as a version; the
    // other device's then goes up over it and replaces this device's.
    Run(
        [who, choice, here](const CloudClient& c) {
            CloudAnswer kept = c.WriteRecord(who, choice.serviceVersion, here);
            if (kept.kind == CloudAnswer::Kind::Conflict) {
                // An earlier try's first write may have gone up before its second failed:
                // this device's record is then the newest, and the other one goes over it.
                CloudAnswer now = c.ReadRecord(who);
                if (!now.Ok() || Fingerprint(now.body.value("data", nlohmann::json())) != Fingerprint(here))
                    return kept;
                kept = std::move(now);
            }
            if (!kept.Ok()) return kept;
            return c.WriteRecord(who, kept.version, choice.serviceRecord);
        },
        [this, choice](const CloudAnswer& a) {
            if (a.kind == CloudAnswer::Kind::Conflict) return Sync();
            if (!a.Ok()) {
                m_choice = choice;  // still to be made
                return Failed(a);
            }
            Adopt(a.version, choice.serviceRecord);
        });
    return true;
}

void CloudSync::RequestLinkCode() {
    if (!m_state.enabled || !m_state.who.Valid()) {
        Tell(CloudNotice::TurnOnFirst, "turn cloud save on first");
        return;
    }
    if (m_busy) {
        Tell(CloudNotice::Busy, "cloud save is busy; try again in a moment");
        return;
    }
    const CloudCredentials who = m_state.who;
    Run([who](const CloudClient& c) { return c.NewLinkCode(who); },
        [this](const CloudAnswer& a) {
            if (!a.Ok()) {
                // No code now (too many asked, the service unwell): the player asks again later.
                Tell(a.kind == CloudAnswer::Kind::Unreachable ? CloudNotice::Unreachable : CloudNotice::Busy,
                     a.message);
                return;
            }
            m_linkCode = a.body.value("code", "");
            Tell(CloudNotice::LinkCodeReady, "enter this code on your other device within 10 minutes");
        });
}

void CloudSync::EnterLinkCode(const std::string& code) {
    if (!Available()) {
        Tell(CloudNotice::NoService,
             m_url.empty() ? "no cloud save service is set for this game" : CloudClient::CheckAddress(m_url));
        return;
    }
    if (m_busy) {
        Tell(CloudNotice::Busy, "cloud save is busy; try again in a moment");
        return;
    }
    const CloudCredentials who = m_state.who;
    Run([who, code](const CloudClient& c) { return c.RedeemLinkCode(who, code); },
        [this](const CloudAnswer& a) {
            if (!a.Ok()) {
                if (a.kind == CloudAnswer::Kind::Unreachable)
                    Tell(CloudNotice::Unreachable, a.message);
                else
                    Tell(CloudNotice::CodeWrong, "the link code is wrong, used or expired");
                return;
            }
            // This device joins the account. Its own progress counts as new here, so when the
            // account holds a record the player chooses; nothing is overwritten unseen.
            m_state.enabled = true;
            m_state.who = {a.body.value("account", ""), a.body.value("token", "")};
            m_state.version = 0;
            m_state.fingerprint.clear();
            m_state.unanswered.clear();
            m_linkCode.clear();
            Tell(CloudNotice::Linked, "this device now uses your cloud save");
            Persist();
            Sync();
        });
}

void CloudSync::Failed(const CloudAnswer& a) {
    Tell(a.kind == CloudAnswer::Kind::Unreachable ? CloudNotice::Unreachable : CloudNotice::Refused,
         a.message);
    engine::Log::Warning(std::string(kTag) + a.message);
    // A refusal of this request as such (too large, not allowed) is not retried until the
    // next save or start; anything else is tried again later.
    if (a.kind == CloudAnswer::Kind::Refused && a.status >= 400 && a.status < 500 && a.status != 429 &&
        a.status != 408)
        return;
    const double now = m_clock.seconds ? m_clock.seconds() : 0;
    m_retryAt = now + m_retryDelay;
    m_retryDelay = std::min(m_retryDelay * 2, kLongestRetry);
}

void CloudSync::Succeeded() {
    m_retryDelay = kFirstRetry;
    m_retryAt = -1;
    // What the player was last told stays until it no longer holds: a failure is over.
    if (m_notice == CloudNotice::Unreachable || m_notice == CloudNotice::Refused ||
        m_notice == CloudNotice::SettingsUnreadable)
        Tell(CloudNotice::None, "");
    if (m_clock.utcText) m_state.lastSync = m_clock.utcText();
    Persist();
}

void CloudSync::Tick() {
    if (!m_state.enabled || m_busy || !m_clock.seconds) return;
    if (m_retryAt >= 0 && m_clock.seconds() >= m_retryAt) Sync();
}

bool CloudSync::ChoiceSides(CloudSummary* here, CloudSummary* there) const {
    if (!m_choice) return false;
    // This device's side is its record as it is now: a level won while the choice waited
    // is part of what would be kept.
    if (here) *here = CloudSummary::Of(m_record.CurrentRecord(), m_clock.utcText ? m_clock.utcText() : "");
    if (there) *there = m_choice->there;
    return true;
}

nlohmann::json CloudSync::State() const {
    nlohmann::json conflict = nullptr;
    CloudSummary here;
    if (ChoiceSides(&here, nullptr))
        conflict = {{"this_device", here.ToJson()},
                    {"other_device", m_choice->there.ToJson()},
                    {"version", m_choice->serviceVersion}};
    return {
        {"enabled", m_state.enabled},
        {"account", m_state.who.account},
        {"version", m_state.version},
        {"pending", m_state.enabled && ProgressHere()},
        {"last_sync", m_state.lastSync},
        {"conflict", conflict},
        {"link_code", m_linkCode},
        {"busy", m_busy},
        {"retry_in", m_retryAt < 0 || !m_clock.seconds ? 0.0 : std::max(0.0, m_retryAt - m_clock.seconds())},
        {"message", m_message}};
}

}  // namespace Brivane::Tessly

// Cloud save in the game.
#include "app/CloudWiring.h"

#include <cstdlib>

#include "app/PopupHost.h"
#include "app/Session.h"
#include "app/SessionHosts.h"
#include "cloudsave/CloudSync.h"
#include "cloudsave/UIPopUpCloudChoice.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/data/JsonRecord.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "framework/EventDispatcher.h"
#include "framework/EventID.h"
#include "framework/SceneID.h"
#include "framework/TimeHelper.h"
#include "framework/UILoadingSceneController.h"
#include "framework/UIPopUpManager.h"
#include "level/UIChestClaimScreen.h"
#include "level/UIPopUpResult.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {

// Builds the sync over the player's record and drives it from a node under the persistent root.
// The constructor settles address and timeout, then links the sync to the ticker, the save event
// and the popup host; the destructor cuts those links before it stops the sync. The ticker starts
// the sync once home or a level is on show, then ticks it each frame and opens the choice dialog
// where a replacement is allowed.
nlohmann::json CloudSettings(Session& session) {
    const auto text = session.Engine().Res().LoadText("Settings/Cloud");
    if (!text) return nlohmann::json::object();
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // object, so broken settings act like absent ones.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

// The service: --cloud, then TESSLY_CLOUD_URL, then Settings/Cloud `serviceUrl`; empty when none.
std::string ServiceAddress(const std::string& commandLineUrl, const nlohmann::json& settings) {
    if (!commandLineUrl.empty()) return commandLineUrl;
    // A variable that is set but empty counts as unset, so the settings file still gets its turn.
    if (const char* env = std::getenv("TESSLY_CLOUD_URL"); env && *env) return env;
    const auto url = settings.find("serviceUrl");
    return url != settings.end() && url->is_string() ? url->get<std::string>() : "";
}

// The level on show has ended: its result is up and done counting, with no chest opening
// over it.
bool LevelIsOver(engine::Engine& engine) {
    if (engine.Scenes().ActiveIndex() != SceneID::MainGame) return false;
    engine::Node* root = engine.Scenes().ActiveRoot();
    if (!root) return false;
    auto* result = root->GetBehaviourInChildren<UIPopUpResult>();
    // While the result is still animating, the level does not count as over.
    if (!result || !result->GetNode().ActiveInHierarchy() || result->IsAnimating()) return false;
    auto* claim = root->GetBehaviourInChildren<UIChestClaimScreen>();
    return !claim || !claim->GetNode().ActiveInHierarchy();
}

// Where another device's record may take this one's place: home, or a level that is over.
bool MayReplaceRecord(engine::Engine& engine) {
    return engine.Scenes().ActiveIndex() == SceneID::MenuHome || LevelIsOver(engine);
}

// A dialog that is in the list but switched off does not count as shown.
UIPopUpCloudChoice* ShownChoice(UIPopUpManager& popups) {
    for (engine::Node* n : popups.Popups())
        if (auto* dialog = n->GetBehaviour<UIPopUpCloudChoice>(); dialog && n->ActiveSelf()) return dialog;
    return nullptr;
}

// The callback adds the behaviour itself because its constructor needs the sync, which must
// outlive the dialog's use of it.
UIPopUpCloudChoice* OpenChoice(UIPopUpManager& popups, CloudSync& sync) {
    return popups.CreatePopUpWith<UIPopUpCloudChoice>(
        UIPopUpCloudChoice::kTemplate, PopUpAppearType::ScaleSmallToBig, 0.4f,
        [&sync](engine::Node& n) { n.AddBehaviour<UIPopUpCloudChoice>(sync); });
}

}  // namespace

class CloudSave::Record final : public ICloudRecord {
  public:
    Record(engine::Engine& engine, ProfileManager& profile) : m_engine(engine), m_profile(profile) {}

    nlohmann::json CurrentRecord() const override {
        // The record goes through the save writer and is parsed back, so the sync compares and
        // sends the JSON form that writer produces.
        return nlohmann::json::parse(engine::WriteRecord(m_profile.UserData()), nullptr, false);
    }

    bool ReplaceRecord(const nlohmann::json& record, std::string* why) override {
        // Read with the same checks as the save file, so a record the service holds is
        // taken only when this game could have written it.
        auto parsed = engine::ReadRecord<UserDataModel>(record.dump(), "the cloud save record");
        // A refused record returns before the profile is touched. `why` is written without a null
        // check, so callers must pass a string.
        if (!parsed.Ok()) {
            *why = parsed.Error();
            return false;
        }
        m_profile.Change(true, [&](UserDataModel& r) { r = parsed.Value(); });
        engine::Log::Info("[Cloud] the record from the cloud save is now this device's (level " +
                          std::to_string(m_profile.Level()) + ")");
        // Every screen shows the record it was built from: home is built anew.
        if (m_engine.Scenes().ActiveIndex() == SceneID::MenuHome)
            m_engine.Scenes().LoadScene(SceneID::MenuHome);
        // Over a finished level no scene is reloaded here; only home is rebuilt.
        return true;
    }

    // AskWhenFitting uses the same test, so the question and the replacement keep to the same
    // screens.
    bool CanReplaceNow() const override { return MayReplaceRecord(m_engine); }

  private:
    engine::Engine& m_engine;
    ProfileManager& m_profile;
};

class CloudSave::Ticker final : public engine::Behaviour {
  public:
    Ticker(Session& session, CloudSync& sync) : m_session(session), m_sync(sync) {}
    // After this, Update returns before it reaches the session or the sync, so a late frame cannot
    // use either once CloudSave is gone.
    void Forget() { m_gone = true; }
    void Update(float) override {
        if (m_gone) return;
        engine::Engine& e = m_session.Engine();
        if (!m_started) {
            const int scene = e.Scenes().ActiveIndex();
            // Any other scene, such as the splash screen, leaves m_started false and the test is
            // repeated next frame.
            if (scene != SceneID::MenuHome && scene != SceneID::MainGame) return;
            m_started = true;
            m_sync.Start();
            return;
        }
        m_sync.Tick();
        // A choice waits while the sync is busy and is looked at again on the next tick.
        if (m_sync.HasChoice() && !m_sync.Busy()) AskWhenFitting(e);
    }

  private:
    // The choice opens over home or a level that is over, never over a board in play, a
    // tutorial or a screen change.
    void AskWhenFitting(engine::Engine& e) {
        if (m_session.Loading().IsLoading() || !MayReplaceRecord(e)) return;
        UIPopUpManager* popups = CurrentPopups(e);
        // Without the ShownChoice test, a new dialog would open every frame for as long as the
        // choice stays unanswered.
        if (!popups || popups->IsHoldingAds() || ShownChoice(*popups)) return;
        OpenChoice(*popups, m_sync);
    }

    Session& m_session;
    CloudSync& m_sync;
    bool m_started = false;
    bool m_gone = false;
};

CloudSave::CloudSave(Session& session, const std::string& commandLineUrl)
    : m_session(session), m_record(std::make_unique<Record>(session.Engine(), session.Profile())) {
    // m_record is made before the sync that refers to it, and is declared before it too, so the
    // sync is destroyed first.
    engine::Engine& e = session.Engine();
    const nlohmann::json settings = CloudSettings(session);
    const std::string url = ServiceAddress(commandLineUrl, settings);
    // How long a request may go unanswered before it counts as failed (and is tried again).
    long timeoutMs = CloudSync::kRequestTimeoutMs;
    if (const auto t = settings.find("requestTimeoutMs"); t != settings.end() && t->is_number_integer()) {
        const long long ms = t->get<long long>();
        // The range is tested on the long long, before narrowing. Both ends are allowed: 100 is
        // taken, while 99 logs a warning and keeps the default.
        if (ms >= 100 && ms <= 120000)
            timeoutMs = static_cast<long>(ms);
        else
            engine::Log::Warning("[Cloud] Settings/Cloud requestTimeoutMs must be 100 to 120000; using " +
                                 std::to_string(timeoutMs));
    }
    // The sync gets two clocks: unscaled engine time, which a changed time scale does not affect,
    // and UTC wall time cut to whole seconds as text.
    m_sync = std::make_unique<CloudSync>(
        *m_record, session.Saves(), e.MainThread(), url,
        CloudSync::Clock{[&e] { return e.Clock().UnscaledTime(); },
                         [&e] {
                             return TimeHelper::FormatDateTime(
                                 std::chrono::floor<std::chrono::seconds>(e.Wall().UtcNow()));
                         }},
        timeoutMs);
    // The persistent root keeps the ticker alive across scene changes.
    m_ticker = &e.PersistentRoot().CreateChild("CloudSave");
    m_ticker->AddBehaviour<Ticker>(session, *m_sync);
    session.Bus().RegisterListener(EventID::RecordSaved, EventHandler::Bind<&CloudSave::OnRecordSaved>(this));
    session.Popups().SetCloud(m_sync.get());
}

CloudSave::~CloudSave() {
    m_session.Popups().SetCloud(nullptr);
    // The listener is bound to this object, so it must be removed with the same binding before the
    // object goes.
    m_session.Bus().RemoveListener(EventID::RecordSaved, EventHandler::Bind<&CloudSave::OnRecordSaved>(this));
    if (m_ticker) {
        // Forget comes before Destroy, so the ticker is already inert however long the node
        // lingers.
        if (auto* ticker = m_ticker->GetBehaviour<Ticker>()) ticker->Forget();
        m_ticker->Destroy();
    }
    m_sync->Stop();
}

void CloudSave::OnRecordSaved() {
    m_sync->OnRecordSaved();
}

void CloudSave::OnForeground() {
    m_sync->OnForeground();
}

bool CloudSave::PreviewChoice() {
    UIPopUpManager* popups = CurrentPopups(m_session.Engine());
    UIPopUpCloudChoice* dialog = popups ? OpenChoice(*popups, *m_sync) : nullptr;
    if (!dialog) return false;
    // Each side leads somewhere: here has 1350 coins against 820 and the later save, there has
    // level 31 against 24.
    CloudSummary here{.level = 24, .coins = 1350, .decorate = 9, .savedAt = "2026-12-24T21:40:00"};
    CloudSummary there{.level = 31, .coins = 820, .decorate = 12, .savedAt = "2026-12-23T08:15:00"};
    dialog->Preview(here, there);
    return true;
}

}  // namespace Brivane::Tessly

// The app's hosts for the lower floors' managers.
#include "app/SessionHosts.h"

#include "ads/AdsManager.h"
#include "app/Session.h"
#include "engine/EngineCore.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "framework/UIPopUpManager.h"
#include "profile/LifeManager.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {

// Answers the lower managers by passing each request through the session to the profile, lives or
// ads manager that owns the data. Nothing is kept here but references, so an answer reflects the
// manager's state at the moment of the call. Popups take another path: they are searched for in
// the scene tree each time, and a caller has to be ready for null.
int GameManagerHost::GetLife() {
    return m_session.Profile().Life();
}
void GameManagerHost::DecreaseLife() {
    m_session.Lives().DecreaseLife();
}
bool GameManagerHost::IsUnlimitedLife() {
    return m_session.Lives().IsUnlimitedLife();
}
int GameManagerHost::CurrentLevel() {
    return m_session.Profile().Level();
}
int GameManagerHost::CurrentChestContentIndex() {
    return m_session.Profile().CurrentChestContentIndex();
}
void GameManagerHost::SetIsEnableGoldenMode(bool on) {
    m_session.Profile().SetIsEnableGoldenMode(on);
}
void GameManagerHost::OpenLifeRefill(const std::string& location) {
    if (auto* popups = CurrentPopups(m_session.Engine())) {
        popups->CreatePopupLifeRefill(location);
    } else {
        engine::Log::Warning("[GameManager] no lives left and no refill dialog to open");
    }
}
// The reset comes before the save, so what gets saved is the default data and not the progress it
// replaces.
void GameManagerHost::ForceDefaultData() {
    m_session.Profile().ForceDefaultData();
    m_session.Profile().SaveLocalUserData(true);
}
void GameManagerHost::InitConsent(bool skip) {
    m_session.Ads().InitConsent(skip);
}
void GameManagerHost::SetupConfig(const RemoteConfigDataModel& record) {
    m_session.Ads().SetupConfig(&record);
}

UIPopUpManager* CurrentPopups(engine::Engine& engine) {
    // The search starts again from the scene root on each call, so a result should not be held
    // across a change of screen.
    engine::Node* root = engine.SceneRoot();
    return root ? root->GetBehaviourInChildren<UIPopUpManager>() : nullptr;
}

UIPopUpManager* ScreenPopups::Current() {
    return CurrentPopups(m_engine);
}

}  // namespace Brivane::Tessly

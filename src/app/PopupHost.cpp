// Popups wired to the session's managers (and to the game's cloud save).
#include "app/PopupHost.h"

#include <string_view>

#include "analytics/TrackingManager.h"
#include "app/Scenes.h"
#include "app/Session.h"
#include "app/driver/BoardDriver.h"
#include "cloudsave/UIPopUpCloudSave.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "debug/Tessly_GMTool.h"
#include "debug/UIButtonGMTool.h"
#include "engine/EngineCore.h"
#include "engine/platform/Browser.h"
#include "engine/scene/Node.h"
#include "framework/Common.h"
#include "framework/UIPopUpManager.h"
#include "level/LevelDialogs.h"

namespace Brivane::Tessly {

PopupHost::PopupHost(Session& session) : m_session(session) {
    // The level services are passed as a callback and not as a value. LevelServicesOf calls
    // Session::Popups(), whose pointer is still null while this constructor runs, so asking for
    // them here would start making a second host.
    RegisterLevelDialogs(m_catalog, [this] { return LevelServicesOf(m_session); });
    m_catalog.RegisterController(std::string(GMManager::kTemplateName),
                                 [this](engine::Node& n) { n.AddBehaviour<Tessly_GMTool>(Debug()); });
}

// Defined here because the header only forward-declares Browser, and destroying the unique_ptr to
// it needs the complete type.
PopupHost::~PopupHost() = default;

// Built once and then handed out by reference, so every caller gets the same object for as long as
// the host lives. The bundle includes this host and its catalog.
const PopupServices& PopupHost::Services() {
    if (!m_services)
        m_services.emplace(
            PopupServices{m_session.Engine(), m_session.Sound(), m_session.Review(), *this, m_catalog});
    return *m_services;
}

// Also made once and kept; both the catalog's debug panel and OpenGMTool are given this one
// object.
const DebugServices& PopupHost::Debug() {
    if (!m_debug)
        m_debug.emplace(
            DebugServices{m_session.BuildConfig(), m_session.Game(), m_session.Profile(), m_session.Bus()});
    return *m_debug;
}

void PopupHost::LogEvent(const std::string& eventName) {
    m_session.Tracking().LogEvent(eventName);
}

// The tracker's one-value form (sent as the parameter "id").
void PopupHost::LogEventValue(const std::string& eventName, const std::string& value) {
    m_session.Tracking().LogEvent(eventName, std::string_view(value));
}

bool PopupHost::IsVibrationOn() {
    return m_session.Game().IsVibration();
}

bool PopupHost::ChangeVibrationSetting() {
    return m_session.Game().ChangeViabrtionSetting();
}

bool PopupHost::IsDebugMode() {
    return m_session.BuildConfig().IsDebugMode;
}

void PopupHost::OpenGMTool(UIPopUpManager& popups) {
    UIButtonGMTool::OpenPanel(Debug(), popups);
}

void PopupHost::OpenCloudSave(UIPopUpManager& popups) {
    // The pointer stays null until SetCloud is called, and becomes null again before the cloud
    // save goes. A request in that state is logged and dropped, and no popup is created.
    if (!m_cloud) {
        Common::LogTag("[UIPopUp]", "cloud save is not set up in this run");
        return;
    }
    // The popup's builder captures the sync object itself and not this host, so a later SetCloud
    // does not change what an already requested popup is given.
    CloudSync& cloud = *m_cloud;
    popups.CreatePopUpWith<UIPopUpCloudSave>(
        UIPopUpCloudSave::kTemplate, PopUpAppearType::ScaleSmallToBig, 0.4f,
        [&cloud](engine::Node& n) { n.AddBehaviour<UIPopUpCloudSave>(cloud); });
}

std::string PopupHost::PolicyUrl() {
    return m_session.Game().RemoteConfigData().URLPolicy;
}

std::string PopupHost::NewGameUrl() {
    return m_session.Game().RemoteConfigData().URLNewGame;
}

void PopupHost::OpenUrl(const std::string& url) {
    // Recorded before the headless check, so OpenedUrls also lists addresses that a headless run
    // asked for but did not open.
    m_opened.push_back(url);
    if (m_session.Engine().IsHeadless()) {
        Common::LogTag("[UIPopUp]", "headless: not opening {0}", url);
        return;
    }
    // Made at the first real opening and reused after that; a headless run returns earlier and
    // never makes one.
    if (!m_browser) m_browser = engine::CreateDesktopBrowser();
    m_browser->Open(url);
}

}  // namespace Brivane::Tessly

// The session's side of the popups: what the framework's popups ask of the floors above
// (tracking, the game manager's vibration switch and remote addresses, the debug switch
// and panel, the browser), the catalog of controllers for templates opened by path
// alone (the level's dialogs, the home features' popups, the debug panel) and the
// services every screen's popup manager is attached with.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debug/DebugServices.h"
#include "framework/IPopupHost.h"
#include "framework/PopupCatalog.h"
#include "framework/PopupServices.h"

namespace engine {
class Browser;
}

namespace Brivane::Tessly {

class Session;
class CloudSync;

class PopupHost final : public IPopupHost {
  public:
    explicit PopupHost(Session& session);
    ~PopupHost() override;

    // Made on first use, from the session's managers.
    const PopupServices& Services();
    const DebugServices& Debug();
    PopupCatalog& Catalog() { return m_catalog; }
    // The game's cloud save, once it is made (it lives beside the session, not in it);
    // nullptr again before it goes.
    void SetCloud(CloudSync* cloud) { m_cloud = cloud; }
    // Every address handed to the browser this session, oldest first.
    const std::vector<std::string>& OpenedUrls() const { return m_opened; }

    void LogEvent(const std::string& eventName) override;
    void LogEventValue(const std::string& eventName, const std::string& value) override;
    bool IsVibrationOn() override;
    bool ChangeVibrationSetting() override;
    bool IsDebugMode() override;
    void OpenGMTool(UIPopUpManager& popups) override;
    void OpenCloudSave(UIPopUpManager& popups) override;
    std::string PolicyUrl() override;
    std::string NewGameUrl() override;
    void MarkRated() override {}
    void OpenUrl(const std::string& url) override;

  private:
    Session& m_session;
    CloudSync* m_cloud = nullptr;
    PopupCatalog m_catalog;
    std::optional<PopupServices> m_services;
    std::optional<DebugServices> m_debug;
    std::vector<std::string> m_opened;
    std::unique_ptr<engine::Browser> m_browser;
};

}  // namespace Brivane::Tessly

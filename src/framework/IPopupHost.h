// What the popups need from the floors above the framework: tracking, the game
// manager's vibration switch, build and remote settings, the player's rating answer,
// the browser, the debug panel and cloud save's section of the settings. The app implements it; tests give a
// fake.
#pragma once
#include <string>
#include <string_view>

namespace Brivane {

class UIPopUpManager;

class IPopupHost {
  public:
    virtual ~IPopupHost() = default;

    // Analytics: an event with no parameters, and the tracker's one-value form.
    virtual void LogEvent(const std::string& eventName) = 0;
    virtual void LogEventValue(const std::string& eventName, const std::string& value) = 0;

    // The vibration switch: read, and flip returning the new state.
    virtual bool IsVibrationOn() = 0;
    virtual bool ChangeVibrationSetting() = 0;

    // Build settings: whether the debug tools are on, and opening the debug panel on a
    // screen's popups (the settings popup's debug button).
    virtual bool IsDebugMode() = 0;
    virtual void OpenGMTool(UIPopUpManager& popups) = 0;

    // Cloud save: its section of the settings, opened on a screen's popups over the settings.
    virtual void OpenCloudSave(UIPopUpManager& popups) = 0;

    // Remote settings: the privacy policy page and the store page of the new game.
    virtual std::string PolicyUrl() = 0;
    virtual std::string NewGameUrl() = 0;
    // The player answered the rating prompt.
    virtual void MarkRated() = 0;

    // Opens a web address in the system browser (only http and https reach it).
    virtual void OpenUrl(const std::string& url) = 0;
};

// Hands `url` to the host's browser when it is an http or https address; anything else
// is logged and ignored. Returns whether it was handed on.
bool OpenWebAddress(IPopupHost& host, std::string_view url, std::string_view what);

}  // namespace Brivane

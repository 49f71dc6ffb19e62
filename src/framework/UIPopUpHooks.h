// What the popups need from the floors above the framework (tracking, the player's
// record, remote settings, the game manager's vibration switch, build settings, the
// browser). Each hook has a working default; the app and the later features replace
// them at start-up. Tests replace them to observe the calls.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Brivane {

struct UIPopUpHooks {
    // Analytics: an event with no parameters, and the tracker's one-value form.
    std::function<void(const std::string& eventName)> LogEvent;
    std::function<void(const std::string& eventName, const std::string& value)> LogEventValue;

    // Vibration switch (the game manager owns it): read, and flip returning the new state.
    std::function<bool()> IsVibrationOn;
    std::function<bool()> ChangeVibrationSetting;

    // Build settings: whether the debug tools are on.
    std::function<bool()> IsDebugMode;
    // Opens the debug panel from the settings popup; unset = nothing to open.
    std::function<void()> OpenGMTool;
    // The settings popup's Home button on the level screen; unset = the quit question.
    std::function<void()> OnSettingHome;

    // Remote settings: the privacy policy page and the store page of the new game.
    std::function<std::string()> PolicyUrl;
    std::function<std::string()> NewGameUrl;
    // The player answered the rating prompt.
    std::function<void()> MarkRated;

    // Opens a web address in the system browser (only http and https are ever opened).
    std::function<void(const std::string& url)> OpenUrl;

    static UIPopUpHooks& Get();
    // Back to the defaults (tests).
    static void Reset();
};

// Opens `url` through the hook when it is an http or https address; anything else is
// logged and ignored. Returns whether it was handed to the browser.
bool OpenWebAddress(std::string_view url, std::string_view what);

}  // namespace Brivane

// Defaults of the popups' hooks: tracking goes to the log, vibration lives in the
// preference store, the browser is the desktop's opener (a headless run only logs).
#include "framework/UIPopUpHooks.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/platform/Browser.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/Common.h"
#include "framework/GameServices.h"

namespace Brivane {
namespace {
// Supplies one process-wide set of replaceable functions through which popups reach tracking,
// settings and the browser. Get hands out the shared set by reference, so assigning a member
// changes it for all later callers.
constexpr std::string_view kTag = "[UIPopUp]";
constexpr std::string_view kVibrationStatus = "vibration_status";

// OpenGMTool and OnSettingHome stay empty, so callers must test them before calling.
UIPopUpHooks MakeDefaults() {
    UIPopUpHooks h;
    h.LogEvent = [](const std::string& name) { Common::LogTag("[Tracking]", name); };
    h.LogEventValue = [](const std::string& name, const std::string& value) {
        Common::LogTag("[Tracking]", "{0} {1}", name, value);
    };
    h.IsVibrationOn = [] { return GameServices::Prefs().GetInt(kVibrationStatus, 1) == 1; };
    h.ChangeVibrationSetting = [] {
        // A missing key reads as 1, so the first flip turns vibration off: it stores 0 and returns
        // false. The next one stores 1 and returns true.
        bool on = GameServices::Prefs().GetInt(kVibrationStatus, 1) != 1;
        GameServices::Prefs().SetInt(kVibrationStatus, on ? 1 : 0);
        return on;
    };
    h.IsDebugMode = [] { return false; };
    h.PolicyUrl = [] { return std::string(); };
    h.NewGameUrl = [] { return std::string(); };
    h.MarkRated = [] {};
    h.OpenUrl = [](const std::string& url) {
        engine::Engine* e = GameServices::Engine();
        if (e && e->IsHeadless()) {
            Common::LogTag(kTag, "headless: not opening {0}", url);
            return;
        }
        // Created at the first real opening and reused afterwards; a headless run returns before
        // reaching it.
        static std::unique_ptr<engine::Browser> browser = engine::CreateDesktopBrowser();
        browser->Open(url);
    };
    return h;
}
}  // namespace

UIPopUpHooks& UIPopUpHooks::Get() {
    static UIPopUpHooks hooks = MakeDefaults();
    return hooks;
}

void UIPopUpHooks::Reset() {
    // Assigns into the same object, so references obtained from Get stay valid.
    Get() = MakeDefaults();
}

bool OpenWebAddress(std::string_view url, std::string_view what) {
    // The check sits in front of the hook, so a replaced OpenUrl also receives just web addresses
    // from here.
    if (!engine::Browser::IsWebAddress(url)) {
        Common::LogWarning(Common::Format("{0} {1} is not a web address; not opened", kTag, what));
        return false;
    }
    if (UIPopUpHooks::Get().OpenUrl) UIPopUpHooks::Get().OpenUrl(std::string(url));
    return true;
}

}  // namespace Brivane

// `gm-open`, `gm-set`, `gm-close` and `state.debug`.
#include "app/driver/DebugDriver.h"

#include "app/PopupHost.h"
#include "app/driver/ScriptDriver.h"
#include "app/Session.h"
#include "app/SessionHosts.h"
#include "config/BVGameConfig.h"
#include "debug/Tessly_GMTool.h"
#include "debug/UIButtonGMTool.h"
#include "engine/scene/Node.h"
#include "framework/UIPopUpManager.h"

namespace Brivane::Tessly {
namespace {

// The shown debug panel of the current screen, or nullptr.
Tessly_GMTool* ShownPanel(Session& session) {
    UIPopUpManager* manager = CurrentPopups(session.Engine());
    if (!manager) return nullptr;
    // Both tests are needed: a panel that is in the list but inactive counts as not open, so
    // `gm-set` and `gm-close` refuse it.
    for (engine::Node* n : manager->Popups())
        if (n->Name() == GMManager::kTemplateName && n->ActiveSelf()) return n->GetBehaviour<Tessly_GMTool>();
    return nullptr;
}

nlohmann::json PanelAnswer(const Tessly_GMTool& panel) {
    return {{"ok", true}, {"fields", panel.ShownFieldCount()}};
}

}  // namespace

// Opening, setting and closing are separate commands, and the last two find the panel again
// through ShownPanel on each call. No panel pointer is kept between commands, so a closed panel or
// a changed screen cannot leave a stale one behind. `popups` and `session` are held by reference
// and must outlive the driver's use of the callbacks.
void RegisterDebugDriver(ScriptDriver& driver, PopupHost& popups, Session& session) {
    driver.AddCommand("gm-open", [&popups, &session](const ScriptDriver::Args&) -> nlohmann::json {
        if (!popups.IsDebugMode()) return {{"error", "debug mode is off in this build"}};
        UIPopUpManager* manager = CurrentPopups(session.Engine());
        // A screen without a popup manager gives a null panel too, so one error covers both cases.
        Tessly_GMTool* panel = manager ? UIButtonGMTool::OpenPanel(popups.Debug(), *manager) : nullptr;
        if (!panel) return {{"error", "the debug panel could not be opened on this screen"}};
        return PanelAnswer(*panel);
    });
    driver.AddCommand("gm-set", [&session](const ScriptDriver::Args& a) -> nlohmann::json {
        if (a.size() != 2)
            return {{"error", "gm-set needs a field name and a value, e.g. gm-set CurrentLevel 12"}};
        Tessly_GMTool* panel = ShownPanel(session);
        if (!panel) return {{"error", "the debug panel is not open (gm-open)"}};
        switch (panel->SetField(a[0], a[1])) {
            case GMManager::SetResult::Unknown:
                return {{"error", "no field named " + a[0]}};
            case GMManager::SetResult::Ignored:
                // The field is read again after the refused set, so the message shows the value
                // that is still in force.
                return {{"error", "\"" + a[1] + "\" is not a value of " + a[0] + "; kept " +
                                      panel->FieldText(a[0]).value_or("")}};
            case GMManager::SetResult::Set:
                break;
        }
        // The value comes from the panel, not from the argument, so a script sees what the field
        // holds now.
        return {{"ok", true}, {"name", a[0]}, {"value", panel->FieldText(a[0]).value_or("")}};
    });
    driver.AddCommand("gm-close", [&session](const ScriptDriver::Args&) -> nlohmann::json {
        Tessly_GMTool* panel = ShownPanel(session);
        if (!panel) return {{"error", "the debug panel is not open"}};
        panel->ClosePopUp(true, false);
        return {{"ok", true}};
    });
    driver.AddStatePart([&session](nlohmann::json& s) {
        const BVGameConfig* config = (&session.BuildConfig());
        nlohmann::json d;
        d["mode"] = config && config->IsDebugMode;
        const Tessly_GMTool* panel = ShownPanel(session);
        d["open"] = panel != nullptr;
        // These two keys exist only while the panel is open; scripts should test `open` first.
        if (panel) {
            d["filter"] = panel->Filter();
            d["fields"] = panel->ShownFieldCount();
        }
        // WriteRecord gives text, which is parsed again so that the record nests as JSON values
        // instead of one long string.
        if (config && config->IsDebugMode)
            d["config"] = nlohmann::json::parse(engine::WriteRecord(config->DebugConfig));
        s["debug"] = d;
    });
}

}  // namespace Brivane::Tessly

// `state.popups` and `button HANDLER`.
#include "app/driver/PopupDriver.h"

#include <vector>

#include "app/Session.h"
#include "app/SessionHosts.h"
#include "app/driver/ScriptDriver.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "framework/UIPopUpManager.h"
#include "level/UIPopUpLifeRefill.h"

namespace Brivane::Tessly {
void RegisterPopupDriver(ScriptDriver& driver, Session& session) {
    engine::Engine& engine = session.Engine();
    driver.AddStatePart([&session](nlohmann::json& s) {
        nlohmann::json names = nlohmann::json::array();
        if (UIPopUpManager* m = CurrentPopups(session.Engine()))
            for (const std::string& n : m->ShownPopupNames()) names.push_back(n);
        s["popups"] = names;
        nlohmann::json covered = nlohmann::json::array();
        if (UIPopUpManager* m = CurrentPopups(session.Engine()))
            for (const std::string& n : m->CoveredPopupNames()) covered.push_back(n);
        s["popups_covered"] = covered;
        // The shown life refill dialog: what it offers and the countdown it shows.
        nlohmann::json refill = nullptr;
        if (UIPopUpManager* m = CurrentPopups(session.Engine()))
            for (engine::Node* n : m->Popups())
                if (auto* dialog = n->GetBehaviour<UIPopUpLifeRefill>(); dialog && n->ActiveSelf())
                    refill = {{"offers", dialog->Offers()}, {"seconds_left", dialog->SecondsLeft()}};
        s["life_refill"] = refill;
    });
    driver.AddCommand("button", [&driver, &engine, &session](const ScriptDriver::Args& a) -> nlohmann::json {
        if (a.size() != 1) return {{"error", "button needs a handler name, e.g. OnButtonClosePopUp"}};
        const std::vector<engine::Node*> found = driver.ShownButtons(a[0]);
        if (found.empty()) return {{"error", "no shown button calls " + a[0]}};
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            engine::Node& n = **it;
            if (engine.GetInput().HitTest(n.LocalToWorld(n.LocalRect().Center())) == &n)
                return driver.ClickNode(n);
        }
        return {{"error",
                 "every button that calls " + a[0] + " is covered (first: " + found.back()->Path() + ")"}};
    });
}

}  // namespace Brivane::Tessly

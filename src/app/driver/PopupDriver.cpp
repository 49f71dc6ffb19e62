// `state.popups` and `button HANDLER [N]`.
#include "app/driver/PopupDriver.h"

#include <vector>

#include "app/Session.h"
#include "app/SessionHosts.h"
#include "app/driver/ScriptDriver.h"
#include "engine/EngineCore.h"
#include "engine/input/Input.h"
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
    driver.AddCommand("button", [&driver, &engine](const ScriptDriver::Args& a) -> nlohmann::json {
        if (a.empty() || a.size() > 2)
            return {{"error", "button needs a handler name and an optional index N"}};
        int index = -1;
        if (a.size() == 2) {
            try {
                index = std::stoi(a[1]);
            } catch (...) {
                return {{"error", "button: N must be a whole number"}};
            }
            if (index < 0) return {{"error", "button: N must be 0 or more"}};
        }
        const std::vector<engine::Node*> found = driver.ShownButtons(a[0]);
        if (found.empty()) return {{"error", "no shown button calls " + a[0]}};
        auto visible = [&engine](engine::Node& n) {
            return engine.GetInput().HitTest(n.LocalToWorld(n.LocalRect().Center())) == &n;
        };
        if (index >= 0) {
            if (index >= int(found.size()))
                return {{"error", "only " + std::to_string(found.size()) + " shown buttons call " + a[0]}};
            engine::Node& n = *found[std::size_t(index)];
            if (!visible(n)) return {{"error", "button " + n.Path() + " is covered"}};
            return driver.ClickNode(n);
        }
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            if (visible(**it)) return driver.ClickNode(**it);
        return {{"error",
                 "every button that calls " + a[0] + " is covered (first: " + found.back()->Path() + ")"}};
    });
}

}  // namespace Brivane::Tessly

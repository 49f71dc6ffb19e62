// `state.popups` and `button HANDLER`.
#include "app/driver/PopupDriver.h"

#include <vector>

#include "app/driver/ScriptDriver.h"
#include "app/Session.h"
#include "app/SessionHosts.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "framework/UIPopUpManager.h"
#include "level/UIPopUpLifeRefill.h"

namespace Brivane::Tessly {
namespace {
// Shown, interactable receivers with that handler, in draw order (later is on top).
void Collect(engine::Node& node, const std::string& handler, std::vector<engine::Node*>& out) {
    if (!node.ActiveSelf() || node.IsPendingDestroy()) return;
    if (engine::PointerReceiver* p = node.GetPointer(); p && p->interactable && p->handler == handler)
        out.push_back(&node);
    for (const auto& child : node.Children()) Collect(*child, handler, out);
}
}  // namespace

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
        std::vector<engine::Node*> found;
        for (engine::Node* root : engine.Roots())
            if (root && root->ActiveInHierarchy()) Collect(*root, a[0], found);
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

// The `result` state part: which end board is up and the handlers of its shown buttons.
#include "app/driver/ResultDriver.h"

#include "app/Session.h"
#include "app/driver/BoardDriver.h"
#include "app/driver/ScriptDriver.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "level/UIChestClaimScreen.h"
#include "level/UIPopUpContinue.h"
#include "level/UIPopUpResult.h"

namespace Brivane::Tessly {
namespace {
// The claim button answers: shown, and the screen itself not covered.
bool ClaimShown(const UIChestClaimScreen& claim) {
    const engine::Node* button = claim.GetNode().FindDeep("BtnClaim");
    return button && button->ActiveInHierarchy() && claim.GetNode().opacity > 0;
}
}  // namespace

void RegisterResultDriver(ScriptDriver& driver, Session& session) {
    driver.AddStatePart([&session](nlohmann::json& s) {
        nlohmann::json result = nullptr;
        engine::Engine* e = &session.Engine();
        engine::Node* root = e ? e->SceneRoot() : nullptr;
        if (root) {
            if (auto* board = root->GetBehaviourInChildren<UIPopUpResult>();
                board && board->GetNode().ActiveInHierarchy())
                result = {{"board", "result"},
                          {"buttons", board->ShownButtons()},
                          {"animating", board->IsAnimating()},
                          {"rest_note", board->IsRestNoteShown()}};
            else if (auto* cont = root->GetBehaviourInChildren<UIPopUpContinue>();
                     cont && cont->GetNode().ActiveInHierarchy())
                result = {{"board", "continue"}, {"buttons", cont->ShownButtons()}};
            if (auto* claim = root->GetBehaviourInChildren<UIChestClaimScreen>();
                claim && claim->GetNode().ActiveInHierarchy() && result.is_object())
                result["chest_claim"] = {{"collection", claim->IsChestContent()},
                                         {"items", claim->ItemCount()},
                                         {"coins", claim->CoinBonus()},
                                         {"claim_shown", ClaimShown(*claim)}};
        }
        s["result"] = result;
    });
}

}  // namespace Brivane::Tessly

// Level-play commands of the scripted driver.
#include "app/driver/LevelDriver.h"

#include "app/Session.h"
#include "app/SessionHosts.h"
#include "app/driver/ScriptDriver.h"
#include "config/BVGameConfig.h"
#include "config/GameManager.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "framework/SceneID.h"
#include "framework/UIPopUpManager.h"
#include "level/BoosterUse.h"
#include "level/MainGameController.h"
#include "level/TesslyTutorial.h"
#include "level/UIButtonBooster.h"
#include "level/UIMainGameController.h"
#include "level/UIPopUpTutorialBooster.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
namespace {
// Lets a script press the booster buttons of a running level and read that level's state.
// ActiveLevel is the gate for the command and both state parts: outside the MainGame scene, or
// without a controller under its root, it gives null, and then the command answers an error and
// the state keys are left out. `booster` clicks the real button through the driver instead of
// calling the effect. BoosterEntry describes a booster in the same way for the command's answer
// and for the state's bar.
MainGameController* ActiveLevel(engine::Engine& engine) {
    if (engine.Scenes().ActiveIndex() != SceneID::MainGame) return nullptr;
    engine::Node* root = engine.Scenes().ActiveRoot();
    return root ? root->GetBehaviourInChildren<MainGameController>() : nullptr;
}

// The switch has no default, so compilers that warn about unhandled enum values can point out a
// new state here. The last return covers a value outside the list.
const char* TutorialStateName(TutorialState state) {
    switch (state) {
        case TutorialState::None:
            return "None";
        case TutorialState::Tut_Gameplay:
            return "Tut_Gameplay";
        case TutorialState::Tut_BoosterUndo:
            return "Tut_BoosterUndo";
        case TutorialState::Tut_BoosterPop:
            return "Tut_BoosterPop";
        case TutorialState::Tut_BoosterShuffle:
            return "Tut_BoosterShuffle";
        case TutorialState::Tut_BoosterExtraSlot:
            return "Tut_BoosterExtraSlot";
        case TutorialState::Tut_BoosterAutoSelect:
            return "Tut_BoosterAutoSelect";
    }
    return "None";
}

nlohmann::json BoosterEntry(Session& session, BoosterType type) {
    ProfileManager& profile = session.Profile();
    // `locked` is derived from this one mark, so the two keys of an entry cannot contradict each
    // other.
    const BoosterMark mark =
        CurrentBoosterMark(profile, session.Game(), session.BuildConfig(), session.Prefs(), type);
    return {{"locked", mark == BoosterMark::Lock},
            {"stock", BoosterStock(profile, type)},
            {"mark", BoosterMarkName(mark)}};
}
}  // namespace

void RegisterLevelDriver(ScriptDriver& driver, Session& session) {
    engine::Engine& engine = session.Engine();
    engine::Engine* e = &engine;
    driver.AddCommand("booster", [e, &driver, &session](const ScriptDriver::Args& a) -> nlohmann::json {
        BoosterType type{};
        // The count is tested first, so a[0] is never read from an empty list.
        if (a.size() != 1 || !ParseBoosterName(a[0], &type))
            return {{"error", "booster needs a name: Undo, Shuffle, Pop, ExtraSlot or AutoSelect"}};
        MainGameController* level = ActiveLevel(*e);
        UIMainGameController* ui = level ? level->GetUIController() : nullptr;
        if (!ui) return {{"error", "no level is being played"}};
        engine::Node* button = ui->GetBoosterRectTransform(type);
        if (!button || ui->GetBooster(type) == nullptr) return {{"error", "the bar has no such button"}};
        // Coins and stock are noted ahead of the click because it may change both. The answer
        // holds the old and new values: `coin_before` 500 with `coin` 400 shows that 100 was
        // spent.
        const int coinsBefore = session.Profile().Coin();
        const int stockBefore = BoosterStock(session.Profile(), type);
        nlohmann::json clicked = driver.ClickNode(*button);
        // A click that failed is answered as it came; after a successful one its answer is dropped
        // and the booster's own is built.
        if (clicked.contains("error")) return clicked;
        // Worked out after the click, so lock, stock and mark are the new ones.
        nlohmann::json answer = BoosterEntry(session, type);
        answer["ok"] = true;
        answer["booster"] = GetBoosterInfo(type).Name;
        answer["stock_before"] = stockBefore;
        answer["coin_before"] = coinsBefore;
        answer["coin"] = session.Profile().Coin();
        return answer;
    });
    driver.AddStatePart([e, &session](nlohmann::json& s) {
        MainGameController* level = ActiveLevel(*e);
        if (!level || !(&session.Profile())) return;
        nlohmann::json bar = nlohmann::json::object();
        // Each booster gets its entry from the profile first, whether or not it has a button. The
        // loop below only adds `spent` to those entries where the bar has a button, so a missing
        // `spent` means that there is none.
        for (BoosterType type : ALL_BOOSTERS) bar[GetBoosterInfo(type).Name] = BoosterEntry(session, type);
        if (UIMainGameController* ui = level->GetUIController())
            for (BoosterType type : ALL_BOOSTERS)
                if (UIButtonBooster* b = ui->GetBooster(type))
                    bar[GetBoosterInfo(type).Name]["spent"] = b->IsSpent();
        s["booster_bar"] = std::move(bar);
        // The coin counter as drawn (it lags the record while won coins fly in).
        if (UIMainGameController* ui = level->GetUIController())
            s["level_coins"] = {{"shown", ui->CoinsShown()}, {"flying", ui->AreCoinsFlying()}};
        s["tutorial"] = TutorialStateName(level->GetTutorialState());
        if (TesslyTutorial* tutorial = level->GetTutorial()) {
            s["tutorial_hand"] = tutorial->IsHandShowing();
            s["tutorial_text"] = tutorial->IsTextShowing();
        }
        // The shown booster tutorial: whether its light, text and hand are on the button yet.
        nlohmann::json popup = nullptr;
        // `tutorial_popup` stays null unless an active tutorial popup is found. If several were
        // active, the last in the list would be reported.
        if (UIPopUpManager* m = CurrentPopups(session.Engine()))
            for (engine::Node* n : m->Popups())
                if (auto* t = n->GetBehaviour<UIPopUpTutorialBooster>(); t && n->ActiveSelf())
                    popup = {{"pointing", t->IsPointing()}};
        s["tutorial_popup"] = popup;
    });
    // The level screen's look: the themed background, the holder's frame and the counter box.
    driver.AddStatePart([e, &session](nlohmann::json& s) {
        // A level was found under the active root, so that root exists and can be used below
        // without another test.
        if (!ActiveLevel(*e)) return;
        engine::Node* root = e->Scenes().ActiveRoot();
        // A missing node and a node without an image both give an empty string, so the keys of
        // `theme` are present whenever a level is active.
        auto texture = [&session](const engine::Node* n) -> std::string {
            const auto* img = n ? n->GetImage() : nullptr;
            return img ? img->texture : std::string();
        };
        const engine::Node* background = root->FindDeep("Background");
        // A theme canvas with children takes the place of the plain background, and its last child
        // is the one reported. With no canvas or an empty one, the "Background" node found above
        // remains.
        if (engine::Node* canvas = root->FindDeep("ThemeCanvas"); canvas && canvas->ChildCount() > 0)
            background = &canvas->Child(canvas->ChildCount() - 1);
        s["theme"] = {{"background", texture(background)},
                      {"holder", texture(root->FindDeep("HolderBoard"))},
                      {"coin_box", texture(root->FindDeep("CoinBox"))}};
    });
}

}  // namespace Brivane::Tessly

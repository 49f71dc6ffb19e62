// `state.home`.
#include "app/driver/HomeDriver.h"

#include <string>
#include <vector>

#include "app/PopupHost.h"
#include "app/Session.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/SceneID.h"
#include "home/DailyLevelController.h"
#include "home/DecorateHomeController.h"
#include "home/DecorateHomeItem.h"
#include "home/HomeDecorateView.h"
#include "home/HomeScene.h"
#include "home/HomeServices.h"
#include "home/HomeWidgets.h"
#include "home/MenuHomeController.h"
#include "home/UIBoardDecorateController.h"
#include "home/UICollectionScreen.h"
#include "home/UIUserInformation.h"
#include "profile/ProfileManager.h"

namespace Brivane::Tessly {
// Adds a `home` part to the driver's state: what the home scene shows at that moment, together
// with the matching profile values. It adds nothing when there is no scene root or another scene
// is active. Otherwise each block searches the root for its own controller or node and leaves its
// keys out when the search finds none, so scripts must treat those keys as optional. Nothing is
// cached between calls, and `session` must outlive the driver's use of the callback.
void RegisterHomeDriver(ScriptDriver& driver, Session& session) {
    engine::Engine& engine = session.Engine();
    driver.AddStatePart([&engine, &session](nlohmann::json& s) {
        engine::Node* root = engine.SceneRoot();
        if (!root || engine.Scenes().ActiveIndex() != Brivane::SceneID::MenuHome) return;
        nlohmann::json h;
        if (auto* menu = root->GetBehaviourInChildren<MenuHomeController>()) {
            h["tab"] = menu->CurrentTab();
            h["tab_moving"] = menu->IsTabMoving();
            if (engine::Node* play = menu->TransButtonPlay()) h["play_look"] = PlayButtonLookName(*play);
        }
        if (auto* bar = root->GetBehaviourInChildren<UIUserInformation>()) {
            h["coin_shown"] = bar->CoinShown();
            h["life_shown"] = bar->LifeShown();
            h["point_shown"] = bar->PointShown();
            h["life_timer"] = bar->LifeTimerText();
            h["unlimited"] = bar->IsUnlimitedShown();
            h["flying"] = bar->IsFlying();
        }
        if (auto* board = root->GetBehaviourInChildren<UIBoardDecorateController>()) {
            nlohmann::json d;
            const DecorateProgress p = board->Progress();
            // The map number and the item levels come from the profile, while the progress comes
            // from the board and the pictures from the nodes. Keep the sources apart: a script can
            // then notice a screen that does not match the record.
            d["map"] = session.Profile().Decorate_CurrentLevel();
            d["progress"] = p.Progress;
            d["completed"] = p.IsCompleted;
            nlohmann::json items = nlohmann::json::array();
            // Without a map the list stays an empty array, so `items` is present whenever
            // `decorate` is.
            if (DecorateHomeController* map = board->Map())
                for (DecorateHomeItem* item : map->Items()) {
                    nlohmann::json it{{"id", item->ID},
                                      {"level", session.Profile().DecorateLevelItem(item->ID)}};
                    // What the player sees of it: the picture, its scale against its rest
                    // size, and the upgrade moment's glints.
                    if (engine::Node* picture = item->Picture()) {
                        const engine::Image* img = picture->GetImage();
                        // Null means that the picture node is hidden or has no image. The explicit
                        // json on one side gives both sides of the conditional a common type. An
                        // item without a picture node gets neither this key nor `scale`.
                        it["picture"] = picture->ActiveSelf() && img ? nlohmann::json(img->texture) : nullptr;
                        it["scale"] = picture->scale.x;
                    }
                    it["upgrading"] = item->IsUpgrading();
                    it["sparkles"] = item->SparklesShown();
                    items.push_back(it);
                }
            d["items"] = items;
            h["decorate"] = d;
        }
        if (auto* view = root->GetBehaviourInChildren<HomeDecorateView>()) {
            // The main tab's picture of the map: each item's shown picture ("" when hidden)
            // and whether its empty spot shows.
            nlohmann::json v;
            // 0 stands for a view that has no map data yet.
            v["map"] = view->MapData() ? view->MapData()->Level : 0;
            nlohmann::json items = nlohmann::json::array();
            if (DecorateHomeController* map = view->Map())
                for (DecorateHomeItem* item : map->Items()) {
                    // The two children are found by name, so a renamed node would be reported as
                    // hidden instead of raising an error.
                    const engine::Node* anim = item->GetNode().Find("Anim");
                    const engine::Node* empty = item->GetNode().Find("Empty");
                    // The image test also guards the texture read below, which would otherwise go
                    // through a null pointer.
                    const bool shown = anim && anim->ActiveSelf() && anim->GetImage();
                    items.push_back({{"id", item->ID},
                                     {"picture", shown ? anim->GetImage()->texture : std::string()},
                                     {"empty", empty && empty->ActiveSelf()}});
                }
            v["items"] = items;
            h["scene"] = v;
        }
        if (engine::Node* lucky = root->FindDeep("BtnLuckyBoard")) {
            nlohmann::json badges = nlohmann::json::array();
            // Only active direct children whose names end in "Badge" count: "NewBadge" would be
            // listed, "BadgeNew" would not. A match without an image is left out, so the list can
            // be shorter than the number of active badges.
            for (const auto& c : lucky->Children())
                if (c->ActiveSelf() && c->Name().ends_with("Badge"))
                    if (const auto* img = c->GetImage()) badges.push_back(img->texture);
            h["lucky_board_badges"] = badges;
        }
        if (auto* themes = root->GetBehaviourInChildren<UICollectionThemeController>()) {
            nlohmann::json cards = nlohmann::json::array();
            for (auto* c : themes->Cards())
                cards.push_back({{"theme", c->ThemeID()}, {"selected", c->IsSelected()}});
            h["collection_themes"] = cards;
        }
        // `h` starts as null and becomes an object with its first key, so a home scene where none
        // of the searches succeeds yields `home` as null, not as an empty object.
        s["home"] = h;
    });
}

}  // namespace Brivane::Tessly

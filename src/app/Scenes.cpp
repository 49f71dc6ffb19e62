// The game's screens as the session builds them.
#include "app/Scenes.h"

#include <memory>

#include "app/BannerLayout.h"
#include "app/PopupHost.h"
#include "app/Session.h"
#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "framework/SceneID.h"
#include "home/DailyLevelController.h"
#include "home/HomeScene.h"
#include "home/HomeServices.h"
#include "level/LevelScene.h"

namespace Brivane::Tessly {

// The values are matched to the fields by position, so the order here must follow the struct's
// declaration. Calling this can also create things: Run, Popups and Banners make their objects on
// first use.
LevelServices LevelServicesOf(Session& session) {
    return LevelServices{session.Engine(),  session.Profile(),     session.Lives(),
                         session.Game(),    session.BuildConfig(), session.Tracking(),
                         session.Ads(),     session.Sound(),       session.Bus(),
                         session.Loading(), session.Run(),         session.Popups().Services(),
                         session.Banners(), session.Prefs()};
}

void RegisterHomeScene(Session& session) {
    // The calendar's chosen day lives as long as the scene's builder: the session.
    auto daily = std::make_shared<DailyLevelSelection>();
    // The builder keeps its own share of the daily selection, so a day chosen before leaving the
    // home screen is still there when it is built again. It holds the session by reference, so the
    // session must outlive any building of the scene.
    session.Engine().Scenes().Register(
        Brivane::SceneID::MenuHome, "MenuHome", [&session, daily](engine::Node& root) {
            // Gathered afresh at each build, when every manager exists; here too the values go by
            // position.
            const HomeServices services{session.Engine(),           session.Prefs(), session.Bus(),
                                        session.Notify(),           session.Sound(), session.Loading(),
                                        session.Tracking(),         session.Ads(),   session.Game(),
                                        session.Profile(),          session.Lives(), *daily,
                                        session.Popups().Services()};
            BuildHomeScene(services, root);
        });
}

void RegisterLevelScene(Session& session) {
    // The builder captures a plain pointer and asks for the services only when the level is built,
    // so registering the scene does not yet create the popup host, the run record or the banner
    // layout.
    Session* ss = &session;
    session.Engine().Scenes().Register(SceneID::MainGame, "MainGame", [ss](engine::Node& root) {
        BuildLevelScene(LevelServicesOf(*ss), root);
    });
}

}  // namespace Brivane::Tessly

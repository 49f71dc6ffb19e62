// What the level screens are built with, filled from the session.
#include "app/BannerLayout.h"
#include "app/BoardDriver.h"
#include "app/PopupHost.h"
#include "app/Session.h"
#include "level/LevelServices.h"

namespace Brivane::Tessly {

LevelServices LevelServicesOf(Session& session) {
    return LevelServices{session.Engine(),  session.Profile(),     session.Lives(),
                         session.Game(),    session.BuildConfig(), session.Tracking(),
                         session.Ads(),     session.Sound(),       session.Bus(),
                         session.Loading(), session.Run(),         session.Popups().Services(),
                         session.Banners(),  session.Prefs()};
}

}  // namespace Brivane::Tessly

// Driver commands and state for advertisements.
#include "app/driver/AdsDriver.h"

#include "ads/AdsManager.h"
#include "ads/SimulatedAdNetwork.h"
#include "app/driver/ScriptDriver.h"
#include "app/Session.h"

namespace Brivane::Tessly {

namespace {
// Lets a script watch advertisements and steer the simulated network. State and commands look the
// network up at each use through a cast, which gives null when the ads manager runs on another
// network or has none. The state part then still reports, with null or false values, while the
// commands answer an error and the foreground notice does nothing. The session is captured by
// reference, so it must outlive the driver's use of these callbacks.
Ads::SimulatedAdNetwork* Simulated(Session& session) {
    AdsManager* ads = (&session.Ads());
    return ads ? dynamic_cast<Ads::SimulatedAdNetwork*>(ads->Network()) : nullptr;
}
}  // namespace

void NotifyAdsForeground(Session& session) {
    if (Ads::SimulatedAdNetwork* net = Simulated(session)) net->SimulateForeground();
}

void RegisterAdsDriver(ScriptDriver& driver, Session& session) {
    driver.AddStatePart([&session](nlohmann::json& s) {
        AdsManager* ads = (&session.Ads());
        Ads::SimulatedAdNetwork* net = Simulated(session);
        nlohmann::json a;
        a["sdk_ready"] = ads && ads->IsInitSDKSuccess;
        auto showing = net ? net->ShowingFormat() : std::nullopt;
        // The key is always present: a format name while an advertisement is showing, JSON null
        // otherwise.
        a["showing"] =
            showing ? nlohmann::json(std::string(Ads::AdFormatKey(*showing))) : nlohmann::json(nullptr);
        nlohmann::json loaded;
        // The controller may be missing; each test below then gives false, so the set of keys
        // stays the same.
        auto* c = ads ? ads->CurrentAdsController : nullptr;
        loaded["interstitial"] = c && c->IsInterstitialAdsLoaded();
        loaded["rewarded"] = c && c->IsRewardedVideoLoaded();
        loaded["banner"] = c && c->IsBannerLoaded();
        loaded["mrec"] = c && c->IsMRECLoaded();
        loaded["app_open"] = c && c->IsAppOpenAdsAvailable();
        loaded["banner_collapsible"] = c && c->IsBannerCollapsibleLoaded();
        a["loaded"] = loaded;
        a["banner"] = net && (net->IsBannerShowing(Ads::AdFormat::Banner) ||
                              net->IsBannerShowing(Ads::AdFormat::BannerCollapsible));
        s["ads"] = a;
    });
    driver.AddCommand("ad-close", [&session](const ScriptDriver::Args&) -> nlohmann::json {
        Ads::SimulatedAdNetwork* net = Simulated(session);
        if (!net) return {{"ok", false}, {"error", "no simulated ad network"}};
        // The format is read before closing because afterwards there is nothing left to name.
        // Dereferencing it below relies on CloseAd succeeding only while a format is showing.
        auto showing = net->ShowingFormat();
        if (!net->CloseAd(true)) return {{"ok", false}, {"error", "no advertisement is showing"}};
        return {{"ok", true}, {"closed", std::string(Ads::AdFormatKey(*showing))}};
    });
    driver.AddCommand("ad-network", [&session](const ScriptDriver::Args& args) -> nlohmann::json {
        Ads::SimulatedAdNetwork* net = Simulated(session);
        if (!net) return {{"ok", false}, {"error", "no simulated ad network"}};
        if (args.empty()) return {{"ok", false}, {"error", "usage: ad-network KEY=VALUE ..."}};
        // Words are applied to a copy. If the first of two words is accepted and the second
        // refused, only the copy has changed and the network keeps its former behaviour.
        Ads::AdNetworkBehaviour next = net->Behaviour();
        for (std::size_t i = 0; i < args.size(); ++i) {
            std::string error;
            if (!next.Set(args[i], &error)) return {{"ok", false}, {"error", error}};
        }
        net->Behaviour() = next;  // all words or none
        return {{"ok", true}};
    });
}

}  // namespace Brivane::Tessly

// Driver commands and state for advertisements.
#include "app/AdsDriver.h"

#include "ads/AdsManager.h"
#include "ads/SimulatedAdNetwork.h"
#include "app/ScriptDriver.h"

namespace Brivane::Tessly {

namespace {
// Exposes advertisement state to the script driver and lets a script close the showing ad or
// change the simulated network's behaviour. The manager and its network are looked up again on
// each call, so callbacks registered before either exists still work. With no manager, or a
// network of another kind, the lookup yields null: state falls back to false or null, and both
// commands answer with an error.
Ads::SimulatedAdNetwork* Simulated() {
    AdsManager* ads = AdsManager::InstanceIfExists();
    return ads ? dynamic_cast<Ads::SimulatedAdNetwork*>(ads->Network()) : nullptr;
}
}  // namespace

void NotifyAdsForeground() {
    if (Ads::SimulatedAdNetwork* net = Simulated()) net->SimulateForeground();
}

void RegisterAdsDriver(ScriptDriver& driver) {
    driver.AddStatePart([](nlohmann::json& s) {
        AdsManager* ads = AdsManager::InstanceIfExists();
        Ads::SimulatedAdNetwork* net = Simulated();
        nlohmann::json a;
        a["sdk_ready"] = ads && ads->IsInitSDKSuccess;
        // Null here means no ad is showing; autoplay tests this value to decide whether it must
        // close one.
        auto showing = net ? net->ShowingFormat() : std::nullopt;
        a["showing"] = showing ? nlohmann::json(std::string(Ads::AdFormatKey(*showing))) : nlohmann::json(nullptr);
        nlohmann::json loaded;
        // The loaded flags come from the controller, not the simulated network, so they are
        // reported for other networks too.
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
    driver.AddCommand("ad-close", [](const ScriptDriver::Args&) -> nlohmann::json {
        Ads::SimulatedAdNetwork* net = Simulated();
        if (!net) return {{"ok", false}, {"error", "no simulated ad network"}};
        // The format is read before closing, because the reply names the ad that has just gone.
        auto showing = net->ShowingFormat();
        if (!net->CloseAd(true)) return {{"ok", false}, {"error", "no advertisement is showing"}};
        return {{"ok", true}, {"closed", std::string(Ads::AdFormatKey(*showing))}};
    });
    driver.AddCommand("ad-network", [](const ScriptDriver::Args& args) -> nlohmann::json {
        Ads::SimulatedAdNetwork* net = Simulated();
        if (!net) return {{"ok", false}, {"error", "no simulated ad network"}};
        if (args.empty()) return {{"ok", false}, {"error", "usage: ad-network KEY=VALUE ..."}};
        // Words are applied to a copy: if the third of three is rejected, the first two are
        // dropped with it and the network keeps its old behaviour.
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

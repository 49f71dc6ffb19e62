// How the simulated ad network behaves: per format its fill rate, load latency,
// failure codes and revenue per impression; the SDK start, the full-screen countdown,
// the reward notice's timing, the screen density and an offline switch. Read from
// "Settings/AdNetwork"; changed at run time by KEY=VALUE words.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdNetwork.h"
#include "engine/data/JsonRecord.h"

namespace Brivane::Ads {

struct AdFormatBehaviour {
    double Fill = 1.0;       // chance that a load is filled
    double Latency = 1.0;    // seconds from load to its result
    std::vector<std::string> FailureCodes{"NO_FILL"};  // used in turn for unfilled loads
    double Revenue = 0.01;   // per impression, USD
    ENGINE_RECORD(AdFormatBehaviour, Fill, Latency, FailureCodes, Revenue)
};

struct AdNetworkBehaviour {
    bool Offline = false;
    bool InitSucceeds = true;
    double InitLatency = 0.5;
    double Countdown = 5.0;           // seconds before a full-screen ad can be closed
    bool GrantReward = true;          // a rewarded ad sends its reward notice
    double RewardAfterClose = -1.0;   // < 0: at the countdown's end; else seconds after the close
    bool DisplayFails = false;        // showing a full-screen ad fails
    float Dpi = 320.0f;
    int AdaptiveBannerHeight = 0;     // dp; 0 = the SDK cannot tell
    bool Tablet = false;
    std::string NetworkName = "SimulatedNetwork";
    std::uint32_t Seed = 7;
    AdFormatBehaviour Interstitial, Rewarded, Banner, MREC, AppOpen, BannerCollapsible;
    ENGINE_RECORD(AdNetworkBehaviour, Offline, InitSucceeds, InitLatency, Countdown, GrantReward, RewardAfterClose,
                  DisplayFails, Dpi, AdaptiveBannerHeight, Tablet, NetworkName, Seed, Interstitial, Rewarded, Banner,
                  MREC, AppOpen, BannerCollapsible)

    AdFormatBehaviour& For(AdFormat format);
    const AdFormatBehaviour& For(AdFormat format) const;

    // "fill=0", "latency=3", "offline=1", "rewarded.fill=0.5", "failure=NO_FILL,TIMEOUT",
    // "countdown=2", "reward_after_close=0.05", "grant_reward=0", "display_fails=1",
    // "init_success=0", "revenue=0.02". A key without a format applies to every format.
    // False with a message for an unknown key or a bad value; nothing changes then.
    bool Set(std::string_view word, std::string* error);
    // Reads "Settings/AdNetwork" text; a damaged text gives the defaults and a message.
    static AdNetworkBehaviour FromText(const std::string& text, std::string* error);
};

}  // namespace Brivane::Ads

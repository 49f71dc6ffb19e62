// The advertisement settings asset: the SDK key and the unit identifiers of every
// format (placeholders on the desktop), loaded once from "Settings/AdsSettings".
#pragma once
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

namespace engine {
class Resources;
}

namespace Brivane::Ads {

struct BVAdsSettings {
    std::string MediationSdkKey;
    std::string MediationInterstitialID;
    std::string MediationInterstitialBackupID;
    std::string MediationRewardedID;
    std::string MediationBannerID;
    std::string MediationMRECsID;
    std::string MediationAppOpenID;  // empty: the second SDK serves app-open
    std::string AndroidAppOpenID;
    std::string DirectAndroidBannerCollapsibleID;
    bool IsTestID = true;
    std::vector<std::string> TestDeviceIDs;
    ENGINE_RECORD(BVAdsSettings, MediationSdkKey, MediationInterstitialID, MediationInterstitialBackupID,
                  MediationRewardedID, MediationBannerID, MediationMRECsID, MediationAppOpenID, AndroidAppOpenID,
                  DirectAndroidBannerCollapsibleID, IsTestID, TestDeviceIDs)

    static constexpr const char* kPath = "Settings/AdsSettings";
    // The shared instance, read on first use (a missing or damaged asset is logged and
    // gives empty units: that format then never loads).
    static BVAdsSettings& Instance(const engine::Resources* resources);
    // Replaces the shared instance (tests).
    static void Use(BVAdsSettings settings);
    static void Reset();
};

}  // namespace Brivane::Ads

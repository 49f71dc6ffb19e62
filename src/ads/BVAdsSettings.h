// The advertisement settings asset: the SDK key and the unit identifiers of every
// format (placeholders on the desktop), read from "Settings/AdsSettings".
#pragma once
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/resource/Resources.h"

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
    // The asset's settings (a missing or damaged asset is logged and gives empty units:
    // that format then never loads).
    static BVAdsSettings Load(const engine::Resources* resources);
};

}  // namespace Brivane::Ads

// The ad network adapter's interface, and its base: a complete adapter that never
// has an advertisement (every show does nothing, every query says no).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ads/BVAdsSettings.h"
#include "engine/scene/Behaviour.h"

namespace Brivane::Ads {

// Gives each ad operation a default body, so an adapter overrides only what it supports and the
// class can also be used as it stands. AdsManager drives it through a pointer to this type and
// adds a plain instance when there is no engine. It passes the first configuration to SetupSetting
// and later ones to UpdateSetting, and asks the loaded queries before it shows an interstitial or
// a rewarded video. Several of those queries read protected flags that start false and are left
// for a derived class to move.
class BVAdFormat;

class AdsController : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    // Both callbacks are dropped here, so with the plain base this call does not lead to
    // AdsManager::IsConsentCompleted being set.
    virtual void InitializeConsent(Callback /*onConsentCompleted*/, Callback /*onConsentShowing*/,
                                   bool /*skipConsent*/) {}
    virtual void RequestConsentInformation(Callback /*showingForm*/, Callback /*requestCompleted*/) {}
    virtual void SetupSetting(const BVAdsSettings& /*adsSettings*/, int /*bannerPos*/, bool /*appOpenEnable*/,
                              bool /*loadInterstitialBackup*/) {}
    virtual void UpdateSetting(int /*bannerPos*/, bool /*appOpenEnable*/) {}
    virtual void HandleAdPaidEvent() {}
    virtual bool IsInterstitialAdsLoaded() const { return m_isInterstitialLoaded; }
    virtual void ShowInterstitialAds() {}
    virtual void RequestInterstitialAds() {}
    virtual void UpdateInterstitialConfig(bool /*isLoadBackupID*/) {}
    virtual bool IsRewardedVideoLoaded() const { return m_isRewardedLoaded; }
    // Neither callback runs in this base. AdsManager calls it only after IsRewardedVideoLoaded has
    // said yes, so its outcome handlers are not handed to an adapter that has nothing to show.
    virtual void ShowRewardedVideo(Callback /*showSuccess*/, Callback /*showFailed*/) {}
    virtual void ChangeAdsSegment(const std::string& /*newABSegment*/) {}
    virtual void UpdateAppOpenSetting(bool /*enable*/) {}
    virtual void UpdateBannerOption(int /*bannerPos*/) {}
    virtual void LoadBanner() {}
    virtual bool IsBannerLoaded() const { return m_isBannerLoaded; }
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual int GetBannerHeight() const { return 0; }
    virtual void ShowAppOpen() {}
    virtual bool IsAppOpenAdsAvailable() const { return false; }
    virtual bool IsMRECLoaded() const { return m_isMRECLoaded; }
    virtual void ShowMRec() {}
    virtual void HideMRec() {}
    virtual int GetMRECHeight() const { return 0; }
    virtual void LoadBannerCollapsible() {}
    virtual bool IsBannerCollapsibleLoaded() const { return false; }
    virtual bool IsBannerCollapsibleShowing() const { return false; }
    virtual void ShowBannerCollapsible() {}
    virtual void HideBannerCollapsible() {}
    virtual void DestroyBannerCollapsible() {}

    // Three-state SDK start: none = not started (or failed), false = running, true = done.
    std::optional<bool>& IsInit() { return m_isInit; }

  protected:
    std::string m_interstitialAdsID, m_rewardVideoID, m_bannerID, m_MRECsID, m_appOpenID, m_bannerCollapsibleID;
    bool m_isAppOpenEnable = false;
    int m_targetBannerPos = 0;
    int m_bannerHeight = 0, m_MRECHeight = 0;
    // Test the contained value as well as the optional: a running start holds false, yet the
    // optional itself converts to true because it has a value.
    std::optional<bool> m_isInit;
    bool m_isSetupConfig = false, m_isInitCompleted = false, m_allowLoadInterstitialBackup = false;
    bool m_isInterstitialLoaded = false, m_isRewardedLoaded = false, m_isBannerLoaded = false,
         m_isAppOpenLoaded = false, m_isMRECLoaded = false;
    BVAdFormat* m_appOpenAd = nullptr;
    BVAdFormat* m_bannerCollapsible = nullptr;
};

}  // namespace Brivane::Ads

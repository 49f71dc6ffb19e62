// The two app-open advertisement components: one served by the mediation SDK, one by
// the second SDK (its advertisement expires 4 hours after loading). Both show a
// loaded advertisement by themselves when the application returns to the foreground,
// never while another full-screen advertisement is on screen.
#pragma once
#include <chrono>
#include <optional>

#include "ads/BVAdFormat.h"

namespace Brivane::Ads {

class MediationAppOpenAds : public BVAdFormat {
public:
  using BVAdFormat::BVAdFormat;
  static constexpr const char* REVENUE_CURRENCY = "USD";
  using BVAdFormat::Initialize;
  void Initialize(const std::string& id) override;
  bool IsAvailable() const override;
  void Show() override;
  void Load() override;

  void OnLoaded(const AdNetworkAdInfo& info) override;
  void OnLoadFailed(const std::string& code) override;
  void OnDisplayed() override;
  void OnHidden() override;
  void OnPaid(const AdNetworkAdInfo& info) override;
  void OnApplicationForeground() override { Show(); }

private:
    bool m_isLoading = false;
};

class DirectAppOpenAds : public BVAdFormat {
public:
  using BVAdFormat::BVAdFormat;
  static constexpr std::chrono::hours EXPIRY{4};
  using BVAdFormat::Initialize;
  void Initialize(const std::string& id) override;
  bool IsAvailable() const override;
  void Show() override;
  void Load() override;
  void DestroyAds() override;

  void OnLoaded(const AdNetworkAdInfo& info) override;
  void OnLoadFailed(const std::string& code) override;
  void OnDisplayed() override;
  void OnDisplayFailed(const std::string& code) override;
  void OnClicked() override;
  void OnHidden() override;
  void OnPaid(const AdNetworkAdInfo& info) override;
  void OnApplicationForeground() override;

private:
    engine::Task ShowAtFrameEnd();
    bool m_isLoading = false;
    bool m_hasAd = false;
    std::chrono::system_clock::time_point m_loadTime{};
};

}  // namespace Brivane::Ads

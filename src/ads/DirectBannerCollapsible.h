// The collapsible banner served by the second SDK: a bottom banner view loaded with
// the "collapsible" = "bottom" request extra; only a bottom banner position loads it.
#pragma once
#include "ads/BVAdFormat.h"

namespace Brivane::Ads {

class DirectBannerCollapsible : public BVAdFormat {
public:
  using BVAdFormat::BVAdFormat;
  static constexpr const char* COLLAPSIBLE = "collapsible";
  static constexpr const char* AD_POSITION_BOTTOM = "bottom";

  using BVAdFormat::Initialize;
  void Initialize(const std::string& id, int targetPos) override;
  void Load() override;
  void Show() override;
  void Hide() override;
  void DestroyAds() override;
  int TargetPosition() const { return m_targetPosition; }

  void OnLoaded(const AdNetworkAdInfo& info) override;
  void OnLoadFailed(const std::string& code) override;
  void OnClicked() override;
  void OnHidden() override;
  void OnPaid(const AdNetworkAdInfo& info) override;

private:
    int m_targetPosition = 0;
    bool m_hasView = false;
};

}  // namespace Brivane::Ads

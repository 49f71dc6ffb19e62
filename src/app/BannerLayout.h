// The banner space's figures from the session's ad policy.
#pragma once
#include "framework/IBannerLayout.h"

namespace Brivane::Tessly {

class Session;

class BannerLayout final : public IBannerLayout {
  public:
    explicit BannerLayout(Session& session) : m_session(session) {}

    int BannerPosition() override;
    int GetBannerHeight() override;
    int GetMRECHeight() override;
    bool IsBannerAvailable() override;
    bool BannerDisableDisplay() override;

  private:
    Session& m_session;
};

}  // namespace Brivane::Tessly
